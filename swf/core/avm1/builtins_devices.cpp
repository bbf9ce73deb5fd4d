// The socket connection and the accessibility aids of Flash Player 6, which this player has
// none of. Movies test for them and call them; each answers as Flash Player does with no
// socket server and no screen reader. (Camera, microphone, video and the connections live
// beside the media classes.)
#include "swf/core/avm1/frame.h"

namespace swf::avm1 {

namespace {

Value nothing(Interpreter&, const CallArgs&) { return Value(); }
Value refused(Interpreter&, const CallArgs&) { return false; }

}  // namespace

void install_device_builtins(Interpreter& in)
{
    Object* socket = in.new_object();
    add_class(in, "XMLSocket", nothing, socket);
    add_method(in, socket, "connect", refused);
    add_method(in, socket, "send", nothing);
    add_method(in, socket, "close", nothing);

    Object* accessibility = in.new_object();
    in.global()->define("Accessibility", accessibility);
    add_method(in, accessibility, "isActive", refused);
    add_method(in, accessibility, "updateProperties", nothing);

    // The player redraws after every event anyway.
    add_method(in, in.global(), "updateAfterEvent", nothing);
}

}  // namespace swf::avm1
