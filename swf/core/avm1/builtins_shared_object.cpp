// Local shared objects: what a movie keeps on the learner's machine between runs.
#include "swf/core/avm1/shared_object.h"

#include <cmath>

#include "swf/core/avm1/frame.h"
#include "swf/core/avm1/interpreter.h"
#include "swf/core/avm1/sol_file.h"

namespace swf::avm1 {
namespace {

// The largest file a flush writes; the host's limit is smaller and refuses it first.
constexpr size_t kMaxFileBytes = 1u << 20;

// Hidden state: on the constructor, every object getLocal gave (by place) and the flushes
// waiting for their onStatus; on each object, its place and name.
constexpr const char* kObjects = "__objects";
constexpr const char* kPending = "__pending";
constexpr const char* kPlace = "__place";
constexpr const char* kName = "__name";
constexpr const char* kAtLeast = "__at_least";  // what the pending flush asked for

Object* hidden(Object* obj, const char* key)
{
    Property* p = obj ? obj->properties().find(key, true) : nullptr;
    return p ? p->value.object() : nullptr;
}

std::string hidden_string(Object* obj, const char* key)
{
    Property* p = obj ? obj->properties().find(key, true) : nullptr;
    return p && p->value.is_string() ? p->value.string() : std::string();
}

Object* constructor(Interpreter& in)
{
    Property* p = in.global()->properties().find("SharedObject", true);
    return p ? p->value.object() : nullptr;
}

Object* data_of(Object* so)
{
    Property* p = so ? so->properties().find("data", true) : nullptr;
    return p ? p->value.object() : nullptr;
}

Value shared_object_ctor(Interpreter&, const CallArgs&) { return Value(); }

Value get_local(Interpreter& in, const CallArgs& a)
{
    std::string name = in.to_string(a[0]);
    std::optional<std::string> local_path;
    if (a.size() > 1 && !a[1].is_undefined()) local_path = in.to_string(a[1]);
    std::optional<std::string> place = in.host().shared_object_place(name, local_path);
    Object* registry = hidden(constructor(in), kObjects);
    if (!place || !registry) return Null{};
    if (Property* known = registry->properties().find(*place, true)) return known->value;

    Object* data = nullptr;
    if (std::optional<std::vector<uint8_t>> bytes = in.host().shared_object_read(*place)) data = decode_sol(in, *bytes);
    if (!data) data = in.new_object();  // none yet, or a damaged file: an empty object
    Object* proto = in.get(constructor(in), "prototype").object();
    Object* so = in.make<Object>(proto ? proto : in.protos.object);
    so->define("data", data, 0);
    so->define(kPlace, *place, prop::DontEnum);
    so->define(kName, name, prop::DontEnum);
    registry->define(*place, so, prop::DontEnum);
    return so;
}

std::optional<std::vector<uint8_t>> file_of(Object* so)
{
    return encode_sol(hidden_string(so, kName), data_of(so), kMaxFileBytes);
}

Host::KeepResult keep(Interpreter& in, Object* so, double at_least)
{
    std::string place = hidden_string(so, kPlace);
    if (place.empty()) return Host::KeepResult::Failed;
    std::optional<std::vector<uint8_t>> file = file_of(so);
    if (!file) return Host::KeepResult::OverLimit;
    return in.host().shared_object_write(place, *file, at_least);
}

// A pending flush, before the next frame: kept if the host grants the room it needs.
bool keep_with_more_room(Interpreter& in, Object* so)
{
    std::string place = hidden_string(so, kPlace);
    std::optional<std::vector<uint8_t>> file = file_of(so);
    Property* p = so ? so->properties().find(kAtLeast, true) : nullptr;
    double at_least = p && p->value.is_number() ? p->value.number() : 0;
    return !place.empty() && file && in.host().shared_object_more_room(place, *file, at_least) &&
           in.host().shared_object_write(place, *file, at_least) == Host::KeepResult::Kept;
}

// true when written; "pending" when it needs more room than the movie may take (onStatus
// follows); false when it cannot be kept at all.
Value flush(Interpreter& in, const CallArgs& a)
{
    double at_least = a.size() > 0 ? in.to_number(a[0]) : 0;
    switch (keep(in, a.this_obj, std::isnan(at_least) ? 0 : at_least)) {
    case Host::KeepResult::Kept: return true;
    case Host::KeepResult::Failed: return false;
    case Host::KeepResult::OverLimit: break;
    }
    a.this_obj->define(kAtLeast, std::isnan(at_least) ? 0 : at_least, prop::DontEnum);
    if (auto* pending = dynamic_cast<ArrayObject*>(hidden(constructor(in), kPending))) pending->push(a.this_obj);
    return "pending";
}

// The size of the file flush() writes; 0 while there is nothing to keep (no file is written then).
Value get_size(Interpreter&, const CallArgs& a)
{
    Object* data = data_of(a.this_obj);
    if (!sol_keeps_anything(data)) return 0;
    std::optional<std::vector<uint8_t>> file = encode_sol(hidden_string(a.this_obj, kName), data, kMaxFileBytes);
    return file ? static_cast<double>(file->size()) : static_cast<double>(kMaxFileBytes);
}

// Purges the data and the file.
Value clear(Interpreter& in, const CallArgs& a)
{
    Object* data = data_of(a.this_obj);
    if (data)
        for (const std::string& key : in.enumerate(data)) in.delete_property(data, key);
    std::string place = hidden_string(a.this_obj, kPlace);
    if (!place.empty()) in.host().shared_object_remove(place);
    return Value();
}

}  // namespace

void install_shared_object_builtins(Interpreter& in)
{
    Object* proto = in.new_object();
    FunctionObject* ctor = add_class(in, "SharedObject", shared_object_ctor, proto);
    ctor->define(kObjects, in.new_object(), prop::DontEnum);
    ctor->define(kPending, in.new_array(), prop::DontEnum);
    add_method(in, ctor, "getLocal", get_local);
    add_method(in, proto, "flush", flush);
    add_method(in, proto, "getSize", get_size);
    add_method(in, proto, "clear", clear);
}

void report_shared_object_status(Interpreter& in)
{
    auto* pending = dynamic_cast<ArrayObject*>(hidden(constructor(in), kPending));
    if (!pending || pending->length() == 0) return;
    std::vector<Value> waiting;
    for (size_t i = 0; i < pending->length(); ++i) waiting.push_back(pending->at(i));
    pending->set_length(0);
    for (const Value& so : waiting) {
        bool kept = keep_with_more_room(in, so.object());
        Object* info = in.new_object();
        info->define("code", kept ? "SharedObject.Flush.Success" : "SharedObject.Flush.Failed", 0);
        info->define("level", kept ? "status" : "error", 0);
        Value args[1] = {info};
        in.call_method(so.object(), "onStatus", args);
    }
}

void flush_shared_objects(Interpreter& in)
{
    Object* registry = hidden(constructor(in), kObjects);
    if (!registry) return;
    std::vector<Object*> objects;
    registry->properties().for_each([&](Property& p) {
        if (p.value.object()) objects.push_back(p.value.object());
    });
    // One with nothing in it (new, or cleared) leaves no file behind.
    for (Object* so : objects)
        if (sol_keeps_anything(data_of(so))) keep(in, so, 0);
}

}  // namespace swf::avm1
