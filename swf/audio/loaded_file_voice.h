#pragma once

#include <cstdint>
#include <memory>

#include "swf/audio/mixer.h"
#include "swf/audio/mp3_decoder.h"
#include "swf/core/characters.h"

namespace swf::audio {

// One play of an MP3 file a script loaded, decoded only a little ahead of the output and fed to
// the mixer: a long file costs each frame no more than the few milliseconds of sound it needs,
// and its memory is the file itself plus that much sound, however long it plays. Loops go
// back to the in point by decoding again from the frame that holds it.
class LoadedFileVoice {
public:
    // `sound`'s data is the file from its first frame on; `in_point` counts 44.1 kHz samples.
    LoadedFileVoice(std::uint64_t id, std::uint64_t owner, std::shared_ptr<const Library> movie,
                    const SoundCharacter& sound, std::uint32_t in_point, unsigned loops);

    // Decodes until the mixer holds `ahead_seconds` of it still to play (or the sound ends);
    // false once it has ended or was stopped in the mixer.
    bool feed(Mixer& mixer, double ahead_seconds);

private:
    void restart();

    std::uint64_t m_id, m_owner;
    std::shared_ptr<const Library> m_movie; // keeps the data alive
    Bytes m_data;
    std::uint32_t m_rate;          // the file's, from its first frame
    std::uint64_t m_in_sample = 0; // where each loop starts, in the file's own samples
    unsigned m_loops_left;
    std::unique_ptr<Mp3Decoder> m_decoder;
    std::size_t m_next = 0;        // the next byte to give the decoder
    std::uint64_t m_skip = 0;      // samples still to drop before the in point
    bool m_started = false;
};

} // namespace swf::audio
