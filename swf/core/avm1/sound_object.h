#pragma once

#include <cstdint>

namespace swf::avm1 {

class Interpreter;
class Object;

// The Sound class: volume, pan and transform, attached and loaded sounds, their length and
// position, onLoad and onSoundComplete.
void install_sound_class(Interpreter& in);

// How far the file a Sound object's loadSound asked for has come.
struct SoundLoadProgress {
    uint64_t handle = 0;      // the frames read so far, as Host::SoundSource::loaded names them (0: none yet)
    double duration_ms = 0;   // of those frames
    double bytes_loaded = 0;
    double bytes_total = 0;
    bool done = false;        // the whole file is read; with handle 0 the load failed
};
// Tells `sound` how its load goes: its duration and bytes grow as the file is read; a
// streaming sound starts playing with the first frames, an event sound plays once the whole
// file is there; when done, onLoad(success) runs.
void sound_load_progress(Interpreter& in, Object* sound, const SoundLoadProgress& progress);

}  // namespace swf::avm1
