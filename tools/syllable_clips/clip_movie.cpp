/*
 * Wraps an MP3 recording in a tiny movie. The data is split into MP3 frames, which must all share
 * one of the four rates a movie sound allows, and their bytes are gathered into one event sound.
 * kVoiceFrame empty frames follow, and then a final frame that starts the sound and stops the
 * timeline.
 */
#include "tools/syllable_clips/clip_movie.h"

#include "swf/writer/movie_builder.h"
#include "swf/writer/sound_encoding.h"

namespace syllable_clips {

std::optional<std::vector<std::uint8_t>> clip_movie(const std::vector<std::uint8_t>& mp3)
{
    std::vector<swf::Mp3Frame> frames = swf::mp3_frames(mp3);
    if (frames.empty())
        return std::nullopt;
    swf::SoundData sound;
    sound.format = swf::SoundFormat::Mp3;
    sound.rate = frames.front().rate;
    // A movie's sound can only have one of these four rates. A recording at any other rate yields
    // no clip.
    if (sound.rate != 5512 && sound.rate != 11025 && sound.rate != 22050 && sound.rate != 44100)
        return std::nullopt;
    // Two zero bytes of seek samples come before the frame bytes.
    sound.data = {0, 0}; // seek samples: the voice starts with the first frame
    for (const swf::Mp3Frame& frame : frames) {
        // Every MP3 frame must match the first frame's rate. A single mismatch rejects the whole
        // clip.
        if (frame.rate != sound.rate)
            return std::nullopt;
        sound.sample_count += frame.samples;
        sound.data.insert(sound.data.end(), frame.bytes.begin(), frame.bytes.end());
    }

    swf::MovieBuilder movie({.version = 6, .width = 20, .height = 20, .frame_rate = kFrameRate});
    movie.background({255, 255, 255, 255});
    std::uint16_t voice = movie.sound(sound);
    // Frames 0 to kVoiceFrame - 1 show nothing, so the sound starts on frame kVoiceFrame, which is
    // also the last frame.
    for (int frame = 0; frame < kVoiceFrame; ++frame)
        movie.show_frame();
    movie.start_sound(voice);
    movie.actions(swf::ActionAssembler().stop());
    movie.show_frame();
    return movie.bytes();
}

} // namespace syllable_clips
