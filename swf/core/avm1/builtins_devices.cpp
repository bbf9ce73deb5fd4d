// The classes of Flash Player 6 for devices and connections this player has none of: camera,
// microphone, streamed video, local and socket connections, accessibility aids. Movies test for
// them and call them; each answers as Flash Player does on a machine without the device or
// the server: no camera, no microphone, no connection made.
#include "swf/core/avm1/frame.h"

namespace swf::avm1 {

namespace {

Value nothing(Interpreter&, const CallArgs&) { return Value(); }
Value refused(Interpreter&, const CallArgs&) { return false; }
Value no_device(Interpreter&, const CallArgs&) { return Null{}; }

// A class whose constructor keeps nothing and whose methods do nothing.
Object* add_inert_class(Interpreter& in, std::string_view name, std::initializer_list<std::string_view> methods, NativeFn connect = nullptr)
{
    Object* proto = in.new_object();
    FunctionObject* ctor = add_class(in, name, nothing, proto);
    for (std::string_view m : methods) add_method(in, proto, m, nothing);
    if (connect) add_method(in, proto, "connect", connect);
    return ctor;
}

}  // namespace

void install_device_builtins(Interpreter& in)
{
    // Camera.get() and Microphone.get() answer null when the machine has none.
    Object* camera = add_inert_class(in, "Camera", {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback"});
    add_method(in, camera, "get", no_device);
    Object* microphone = add_inert_class(in, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});
    add_method(in, microphone, "get", no_device);

    add_inert_class(in, "NetConnection", {"close", "call"}, refused);
    add_inert_class(in, "NetStream", {"play", "pause", "close", "seek", "setBufferTime", "attachAudio", "attachVideo", "publish", "receiveAudio", "receiveVideo", "send"});
    add_inert_class(in, "Video", {"attachVideo", "clear"});
    add_inert_class(in, "LocalConnection", {"send", "close", "domain"}, refused);
    add_inert_class(in, "XMLSocket", {"send", "close"}, refused);

    Object* accessibility = in.new_object();
    in.global()->define("Accessibility", accessibility);
    add_method(in, accessibility, "isActive", refused);
    add_method(in, accessibility, "updateProperties", nothing);

    // The player redraws after every event anyway.
    add_method(in, in.global(), "updateAfterEvent", nothing);
}

}  // namespace swf::avm1
