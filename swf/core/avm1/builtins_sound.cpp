// Sound objects: the values a movie sets are kept and read back and passed to the host, which
// plays the sounds and keeps their clocks.
#include <algorithm>
#include <cmath>

#include "swf/core/avm1/frame.h"
#include "swf/core/avm1/sound_object.h"

namespace swf::avm1 {
namespace {

Value sound_ctor(Interpreter& in, const CallArgs& a)
{
    if (!a.this_obj) return Value();
    a.this_obj->define("__target", a[0], prop::DontEnum);
    a.this_obj->define("__volume", 100, prop::DontEnum);
    a.this_obj->define("__pan", 0, prop::DontEnum);
    a.this_obj->define("__transform", Value(), prop::DontEnum);
    return Value();
}

Value sound_field(Object* sound, const std::string& key)
{
    Property* p = sound ? sound->properties().find(key, false) : nullptr;
    return p ? p->value : Value();
}

Value sound_field(const CallArgs& a, const std::string& key) { return sound_field(a.this_obj, key); }

// The clip the Sound was made for; 0 for the whole movie (or a clip that is gone).
ClipId sound_owner(Interpreter& in, Object* sound)
{
    Value target = sound_field(sound, "__target");
    if (target.is_undefined() || target.is_null()) return 0;
    Object* obj = target.is_object() ? target.object() : in.resolve_target(in.to_string(target));
    ClipId clip = in.clip_of(obj);
    return clip && in.display() && in.display()->alive(clip) ? clip : 0;
}

// The loaded sound, else the attached one; nullopt when there is neither.
std::optional<Host::SoundSource> sound_source(Object* sound)
{
    Value loaded = sound_field(sound, "__loaded");
    if (loaded.is_number()) return Host::SoundSource{{}, static_cast<uint64_t>(loaded.number())};
    Value name = sound_field(sound, "__attached");
    if (name.is_string()) return Host::SoundSource{name.string(), 0};
    return std::nullopt;
}

// Volume and pan, or the transform set last, as setTransform's ll, lr, rr, rl in percent.
void sound_send_transform(Interpreter& in, const CallArgs& a)
{
    double volume = in.to_number(sound_field(a, "__volume")) / 100;
    std::array<double, 4> m = {100, 0, 100, 0};
    Object* t = sound_field(a, "__transform").object();
    if (t) {
        const char* keys[4] = {"ll", "lr", "rr", "rl"};
        for (int i = 0; i < 4; ++i)
            if (in.has_property(t, keys[i])) m[i] = in.to_number(in.get(t, keys[i]));
    } else {
        double pan = in.to_number(sound_field(a, "__pan"));
        m[0] = pan > 0 ? 100 - pan : 100;
        m[2] = pan < 0 ? 100 + pan : 100;
    }
    for (double& v : m) v = std::isnan(v) ? 0 : v * volume;
    in.host().sound_transform(sound_owner(in, a.this_obj), m);
}

Value sound_get(Interpreter& in, const CallArgs& a)
{
    return sound_field(a, a.callee->bound.is_string() ? a.callee->bound.string() : std::string());
}

Value sound_set(Interpreter& in, const CallArgs& a)
{
    std::string key = a.callee->bound.is_string() ? a.callee->bound.string() : std::string();
    if (!a.this_obj) return Value();
    double v = in.to_number(a[0]);
    if (std::isnan(v)) return Value();
    a.this_obj->define(key, std::trunc(v), prop::DontEnum);
    // Volume and pan replace a transform set before.
    a.this_obj->define("__transform", Value(), prop::DontEnum);
    sound_send_transform(in, a);
    return Value();
}

Value sound_get_transform(Interpreter& in, const CallArgs& a)
{
    Object* out = in.new_object();
    Property* p = a.this_obj ? a.this_obj->properties().find("__transform", false) : nullptr;
    Object* kept = p ? p->value.object() : nullptr;
    const char* keys[4] = {"ll", "lr", "rr", "rl"};
    double defaults[4] = {100, 0, 100, 0};
    for (int i = 0; i < 4; ++i)
        in.set(out, keys[i], kept && in.has_property(kept, keys[i]) ? in.get(kept, keys[i]) : Value(defaults[i]));
    return out;
}

Value sound_set_transform(Interpreter& in, const CallArgs& a)
{
    if (!a.this_obj || !a[0].is_object()) return Value();
    a.this_obj->define("__transform", a[0], prop::DontEnum);
    sound_send_transform(in, a);
    return Value();
}

// A sound attached from the library replaces one loaded before.
Value sound_attach(Interpreter& in, const CallArgs& a)
{
    if (!a.this_obj) return Value();
    a.this_obj->define("__attached", in.to_string(a[0]), prop::DontEnum);
    a.this_obj->define("__loaded", Value(), prop::DontEnum);
    return Value();
}

void start(Interpreter& in, Object* sound, double offset, double loops)
{
    std::optional<Host::SoundSource> source = sound_source(sound);
    if (!source) return;
    in.host().sound_start(sound, sound_owner(in, sound), *source, std::isnan(offset) ? 0 : std::max(offset, 0.0),
                          std::isnan(loops) ? 1 : int(std::clamp(loops, 1.0, 65535.0)));
}

Value sound_start(Interpreter& in, const CallArgs& a)
{
    start(in, a.this_obj, a.size() > 0 ? in.to_number(a[0]) : 0, a.size() > 1 ? in.to_number(a[1]) : 1);
    return Value();
}

Value sound_stop(Interpreter& in, const CallArgs& a)
{
    in.host().sound_stop(sound_owner(in, a.this_obj), a.size() > 0 ? in.to_string(a[0]) : std::string());
    return Value();
}

// Milliseconds as Flash Player gives them: whole numbers. Undefined while there is no sound.
Value sound_duration(Interpreter& in, const CallArgs& a)
{
    Value loaded = sound_field(a, "__duration");
    if (loaded.is_number()) return std::round(loaded.number());
    std::optional<Host::SoundSource> source = sound_source(a.this_obj);
    if (!source || source->loaded) return Value();
    double ms = in.host().sound_duration_ms(sound_owner(in, a.this_obj), *source);
    return ms < 0 ? Value() : Value(std::round(ms));
}

Value sound_position(Interpreter& in, const CallArgs& a)
{
    if (!sound_source(a.this_obj)) return Value();
    return std::round(in.host().sound_position_ms(a.this_obj));
}

// Starts loading an MP3 file; the sound loaded or attached before is gone. A streaming sound
// plays as soon as it arrives, an event sound when start() is called.
Value sound_load(Interpreter& in, const CallArgs& a)
{
    if (!a.this_obj || a.size() == 0) return Value();
    a.this_obj->define("__loaded", Value(), prop::DontEnum);
    a.this_obj->define("__attached", Value(), prop::DontEnum);
    a.this_obj->define("__duration", Value(), prop::DontEnum);
    a.this_obj->define("__bytes_total", Value(), prop::DontEnum);
    a.this_obj->define("__bytes_loaded", 0, prop::DontEnum);
    a.this_obj->define("__streaming", to_boolean(a[1], in.version()), prop::DontEnum);
    in.host().sound_load(in.to_string(a[0]), a.this_obj);
    return Value();
}

Value sound_bytes(Interpreter&, const CallArgs& a)
{
    return sound_field(a, a.callee->bound.is_string() ? a.callee->bound.string() : std::string());
}

}  // namespace

void install_sound_class(Interpreter& in)
{
    Object* proto = in.new_object();
    add_class(in, "Sound", sound_ctor, proto);
    FunctionObject* f = add_method(in, proto, "getPan", sound_get);
    f->bound = "__pan";
    add_method(in, proto, "getTransform", sound_get_transform);
    f = add_method(in, proto, "getVolume", sound_get);
    f->bound = "__volume";
    f = add_method(in, proto, "setPan", sound_set);
    f->bound = "__pan";
    add_method(in, proto, "setTransform", sound_set_transform);
    f = add_method(in, proto, "setVolume", sound_set);
    f->bound = "__volume";
    add_method(in, proto, "stop", sound_stop);
    add_method(in, proto, "attachSound", sound_attach);
    add_method(in, proto, "start", sound_start);
    const uint32_t v6 = prop::DontEnum | prop::OnlySwf6Up;
    add_method(in, proto, "getDuration", sound_duration, v6);
    add_method(in, proto, "getPosition", sound_position, v6);
    add_method(in, proto, "loadSound", sound_load, v6);
    f = add_method(in, proto, "getBytesLoaded", sound_bytes, v6);
    f->bound = "__bytes_loaded";
    f = add_method(in, proto, "getBytesTotal", sound_bytes, v6);
    f->bound = "__bytes_total";
    const std::pair<const char*, NativeFn> getters[] = {{"duration", sound_duration}, {"position", sound_position}};
    for (auto [name, getter] : getters) {
        Property& p = proto->properties().add(name);
        p.getter = in.new_native(getter, name);
        p.flags = v6 | prop::DontDelete;
    }
}

void sound_load_progress(Interpreter& in, Object* sound, const SoundLoadProgress& progress)
{
    if (!sound) return;
    if (!progress.handle) {
        // Nothing playable (yet): a failed load leaves no length and no bytes behind.
        if (progress.done) {
            sound->define("__bytes_loaded", 0, prop::DontEnum);
            sound->define("__bytes_total", Value(), prop::DontEnum);
            Value args[1] = {false};
            in.call_method(sound, "onLoad", args);
        } else {
            sound->define("__bytes_loaded", progress.bytes_loaded, prop::DontEnum);
            sound->define("__bytes_total", progress.bytes_total, prop::DontEnum);
        }
        return;
    }
    sound->define("__duration", progress.duration_ms, prop::DontEnum);
    sound->define("__bytes_loaded", progress.bytes_loaded, prop::DontEnum);
    sound->define("__bytes_total", progress.bytes_total, prop::DontEnum);
    Value streaming = sound_field(sound, "__streaming");
    bool streams = streaming.is_boolean() && streaming.boolean();
    if ((streams || progress.done) && !sound_field(sound, "__loaded").is_number()) {
        sound->define("__loaded", static_cast<double>(progress.handle), prop::DontEnum);
        if (streams) start(in, sound, 0, 1);
    }
    if (progress.done) {
        Value args[1] = {true};
        in.call_method(sound, "onLoad", args);
    }
}

}  // namespace swf::avm1
