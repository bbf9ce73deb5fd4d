// LocalConnection between the movies of one player: a receiver connects under a name, a
// sender's send(name, method, args...) reaches it before the next frame, and the sender's
// onStatus hears whether anyone was connected under that name when it sent.
#include <array>

#include "swf/core/avm1/connections.h"
#include "swf/core/avm1/frame.h"

namespace swf::avm1 {

namespace {

// Hidden state on the constructor: the connected receivers by lower-cased name, and the
// messages waiting for the next frame; on each receiver, the name it took.
constexpr const char* kReceivers = "__receivers";
constexpr const char* kQueued = "__queued";
constexpr const char* kName = "__name";

Object* hidden(Object* obj, const char* key)
{
    Property* p = obj ? obj->properties().find(key, true) : nullptr;
    return p ? p->value.object() : nullptr;
}

Object* constructor(Interpreter& in)
{
    Property* p = in.global()->properties().find("LocalConnection", true);
    return p ? p->value.object() : nullptr;
}

// The receivers' registry (lower-cased name → receiver), or null.
Object* receivers(Interpreter& in)
{
    return hidden(constructor(in), kReceivers);
}

// The methods a message may not call: the connection's own.
bool reserved(const std::string& method)
{
    constexpr std::array<const char*, 7> own = {"send", "connect", "close", "domain", "allowDomain", "allowInsecureDomain",
                                                "onStatus"};
    std::string lower = ascii_lower(method);
    for (const char* name : own)
        if (lower == ascii_lower(name)) return true;
    return false;
}

Value lc_ctor(Interpreter&, const CallArgs&) { return Value(); }

// connect(name): false when the name is taken (by this object or another), empty, or has a
// colon (a domain prefix belongs to senders), or when this object already listens.
Value lc_connect(Interpreter& in, const CallArgs& a)
{
    Object* registry = receivers(in);
    if (!registry || !a.this_obj || a.size() == 0 || !a[0].is_string()) return false;
    std::string name = ascii_lower(a[0].string());
    if (name.empty() || name.find(':') != std::string::npos) return false;
    if (a.this_obj->properties().find(kName, true) || registry->properties().find(name, true)) return false;
    registry->define(name, a.this_obj, 0);
    a.this_obj->define(kName, name, prop::DontEnum);
    return true;
}

Value lc_close(Interpreter& in, const CallArgs& a)
{
    Property* own = a.this_obj ? a.this_obj->properties().find(kName, true) : nullptr;
    if (!own) return Value();
    std::string name = own->value.string();
    if (Object* registry = receivers(in)) {
        Property* entry = registry->properties().find(name, true);
        if (entry && entry->value.object() == a.this_obj) registry->properties().erase(name, true);
    }
    a.this_obj->properties().erase(kName, true);
    return Value();
}

// send(name, method, args...): queued for the next frame; false when the name or the method
// is missing or the method is the connection's own.
Value lc_send(Interpreter& in, const CallArgs& a)
{
    auto* queue = dynamic_cast<ArrayObject*>(hidden(constructor(in), kQueued));
    if (!queue || !a.this_obj || a.size() < 2 || !a[0].is_string() || !a[1].is_string()) return false;
    std::string method = a[1].string();
    if (method.empty() || reserved(method)) return false;
    Object* registry = receivers(in);
    Property* receiver = registry ? registry->properties().find(ascii_lower(a[0].string()), true) : nullptr;
    // [sender, receiver or null, method, args...]
    ArrayObject* message = in.new_array();
    message->push(a.this_obj);
    message->push(receiver ? receiver->value : Value(Null{}));
    message->push(method);
    for (size_t i = 2; i < a.size(); ++i) message->push(a[i]);
    queue->push(message);
    return true;
}

// Movies played from files are on the local host.
Value lc_domain(Interpreter&, const CallArgs&) { return "localhost"; }

}  // namespace

void install_local_connection_builtins(Interpreter& in)
{
    Object* proto = in.new_object();
    FunctionObject* ctor = add_class(in, "LocalConnection", lc_ctor, proto);
    ctor->define(kReceivers, in.new_object(), prop::DontEnum);
    ctor->define(kQueued, in.new_array(), prop::DontEnum);
    add_method(in, proto, "connect", lc_connect);
    add_method(in, proto, "send", lc_send);
    add_method(in, proto, "close", lc_close);
    add_method(in, proto, "domain", lc_domain);
}

void deliver_local_connection_messages(Interpreter& in)
{
    auto* queue = dynamic_cast<ArrayObject*>(hidden(constructor(in), kQueued));
    if (!queue || queue->length() == 0) return;
    std::vector<Value> messages;
    for (size_t i = 0; i < queue->length(); ++i) messages.push_back(queue->at(i));
    queue->set_length(0);
    for (const Value& m : messages) {
        auto* message = dynamic_cast<ArrayObject*>(m.object());
        if (!message) continue;
        Object* receiver = message->at(1).object();
        // As the reference player does, the sender hears first, then the receiver's method runs.
        Object* info = in.new_object();
        info->define("level", receiver ? "status" : "error", 0);
        Value status[1] = {info};
        in.call_method(message->at(0).object(), "onStatus", status);
        if (!receiver) continue;
        std::vector<Value> args;
        for (size_t i = 3; i < message->length(); ++i) args.push_back(message->at(i));
        in.call_method(receiver, in.to_string(message->at(2)), args);
    }
}

}  // namespace swf::avm1
