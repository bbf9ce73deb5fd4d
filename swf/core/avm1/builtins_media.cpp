// Video, Camera, Microphone, NetConnection and NetStream in a player with no camera, no
// microphone and no media server: the classes and their methods exist, the devices are absent
// (get() answers null, names is empty), a connection to null succeeds at once, and whatever
// needs a server or a video decoder fails with the status Flash Player reports for it on the
// next frame.
#include "swf/core/avm1/connections.h"
#include "swf/core/avm1/frame.h"

namespace swf::avm1 {

namespace {

// Hidden state: on the NetConnection constructor, the reports waiting for the next frame
// ([target, code, level] each); on a connection, whether it is connected and to what; on a
// stream, its buffer time.
constexpr const char* kReports = "__reports";
constexpr const char* kConnected = "__connected";
constexpr const char* kUri = "__uri";
constexpr const char* kBufferTime = "__bufferTime";

Value hidden(Object* obj, const char* key)
{
    Property* p = obj ? obj->properties().find(key, true) : nullptr;
    return p ? p->value : Value();
}

ArrayObject* reports(Interpreter& in)
{
    Property* ctor = in.global()->properties().find("NetConnection", true);
    return dynamic_cast<ArrayObject*>(hidden(ctor ? ctor->value.object() : nullptr, kReports).object());
}

Object* status_info(Interpreter& in, const char* code, const char* level)
{
    Object* info = in.new_object();
    info->define("code", code, 0);
    info->define("level", level, 0);
    return info;
}

// target.onStatus({code, level}) on the next frame.
void report_later(Interpreter& in, Object* target, const char* code, const char* level)
{
    if (ArrayObject* queue = reports(in)) {
        ArrayObject* report = in.new_array();
        report->push(target);
        report->push(code);
        report->push(level);
        queue->push(report);
    }
}

Value nothing(Interpreter&, const CallArgs&) { return Value(); }
Value none(Interpreter&, const CallArgs&) { return Value(Null{}); }
Value zero(Interpreter&, const CallArgs&) { return 0; }
Value fails(Interpreter&, const CallArgs&) { return false; }

void add_methods(Interpreter& in, Object* proto, std::initializer_list<const char*> names, NativeFn fn)
{
    for (const char* name : names) add_method(in, proto, name, fn);
}

void add_getter(Interpreter& in, Object* proto, const char* name, NativeFn getter)
{
    Property& p = proto->properties().add(name);
    p.getter = in.new_native(getter, name);
    p.flags = prop::DontEnum | prop::DontDelete;
}

// Camera and Microphone: get() and names on the class (enumerable, as Flash Player has them),
// the settings methods on instances, which no device ever makes.
void add_device_class(Interpreter& in, const char* name, std::initializer_list<const char*> settings)
{
    Object* proto = in.new_object();
    FunctionObject* ctor = add_class(in, name, nothing, proto);
    add_method(in, ctor, "get", none, 0);
    ctor->define("names", in.new_array(), 0);
    add_methods(in, proto, settings, nothing);
}

// ---- NetConnection ----

// connect(null) is the connection without a server: it succeeds at once. A server's address
// starts an attempt that fails on the next frame, as no server answers here.
Value nc_connect(Interpreter& in, const CallArgs& a)
{
    if (!a.this_obj) return false;
    a.this_obj->define(kUri, a[0].is_nullish() ? Value(Null{}) : Value(in.to_string(a[0])), prop::DontEnum);
    bool local = a[0].is_nullish();
    a.this_obj->define(kConnected, local, prop::DontEnum);
    if (local) {
        Value args[1] = {status_info(in, "NetConnection.Connect.Success", "status")};
        in.call_method(a.this_obj, "onStatus", args);
    } else {
        report_later(in, a.this_obj, "NetConnection.Connect.Failed", "error");
    }
    return true;
}

Value nc_close(Interpreter&, const CallArgs& a)
{
    if (a.this_obj) a.this_obj->define(kConnected, false, prop::DontEnum);
    return Value();
}

Value nc_is_connected(Interpreter&, const CallArgs& a)
{
    return hidden(a.this_obj, kConnected).is_undefined() ? Value(false) : hidden(a.this_obj, kConnected);
}

Value nc_uri(Interpreter&, const CallArgs& a) { return hidden(a.this_obj, kUri); }

// ---- NetStream ----

Value ns_ctor(Interpreter&, const CallArgs& a)
{
    if (a.this_obj) a.this_obj->define(kBufferTime, 0.1, prop::DontEnum);
    return Value();
}

// This player decodes no video streams: whatever is asked for is not found.
Value ns_play(Interpreter& in, const CallArgs& a)
{
    if (a.this_obj) report_later(in, a.this_obj, "NetStream.Play.StreamNotFound", "error");
    return Value();
}

Value ns_set_buffer_time(Interpreter& in, const CallArgs& a)
{
    double seconds = in.to_number(a[0]);
    if (a.this_obj && seconds >= 0) a.this_obj->define(kBufferTime, seconds, prop::DontEnum);
    return Value();
}

Value ns_buffer_time(Interpreter&, const CallArgs& a) { return hidden(a.this_obj, kBufferTime); }

}  // namespace

void install_media_builtins(Interpreter& in)
{
    Object* video_proto = in.new_object();
    add_class(in, "Video", nothing, video_proto);
    add_methods(in, video_proto, {"attachVideo", "clear"}, nothing);

    add_device_class(in, "Camera", {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback"});
    add_device_class(in, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});

    Object* nc_proto = in.new_object();
    FunctionObject* nc = add_class(in, "NetConnection", nothing, nc_proto);
    nc->define(kReports, in.new_array(), prop::DontEnum);
    add_method(in, nc_proto, "connect", nc_connect);
    add_method(in, nc_proto, "close", nc_close);
    add_method(in, nc_proto, "call", fails);
    add_method(in, nc_proto, "addHeader", nothing);
    add_getter(in, nc_proto, "isConnected", nc_is_connected);
    add_getter(in, nc_proto, "uri", nc_uri);

    Object* ns_proto = in.new_object();
    add_class(in, "NetStream", ns_ctor, ns_proto);
    add_method(in, ns_proto, "play", ns_play);
    add_method(in, ns_proto, "setBufferTime", ns_set_buffer_time);
    add_methods(in, ns_proto, {"pause", "seek", "close", "attachAudio", "attachVideo", "publish", "receiveAudio",
                               "receiveVideo", "send"},
                nothing);
    for (const char* name : {"time", "bufferLength", "bytesLoaded", "bytesTotal"}) add_getter(in, ns_proto, name, zero);
    add_getter(in, ns_proto, "bufferTime", ns_buffer_time);
    add_getter(in, ns_proto, "currentFps", nothing);
}

void report_media_status(Interpreter& in)
{
    ArrayObject* queue = reports(in);
    if (!queue || queue->length() == 0) return;
    std::vector<Value> waiting;
    for (size_t i = 0; i < queue->length(); ++i) waiting.push_back(queue->at(i));
    queue->set_length(0);
    for (const Value& r : waiting) {
        auto* report = dynamic_cast<ArrayObject*>(r.object());
        if (!report) continue;
        Value args[1] = {status_info(in, in.to_string(report->at(1)).c_str(), in.to_string(report->at(2)).c_str())};
        in.call_method(report->at(0).object(), "onStatus", args);
    }
}

}  // namespace swf::avm1
