#pragma once

namespace swf::avm1 {

class Interpreter;

// Video, Camera, Microphone, NetConnection and NetStream as a player with no camera, no
// microphone and no media server has them.
void install_media_builtins(Interpreter& in);
// LocalConnection between the movies of this player.
void install_local_connection_builtins(Interpreter& in);
// Before the next frame: the messages LocalConnection.send queued, with their onStatus.
void deliver_local_connection_messages(Interpreter& in);
// Before the next frame: the onStatus of connections and streams that failed in the last one.
void report_media_status(Interpreter& in);

}  // namespace swf::avm1
