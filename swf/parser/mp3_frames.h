#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "swf/parser/reader.h"

namespace swf {

// What an MP3 file holds, read from its frame headers alone: MPEG 1, 2 or 2.5, Layer III,
// as Flash Player plays them. An ID3v2 tag before the frames and anything after them (an ID3v1
// tag, junk) are left out; so is a leading Xing/Info frame, which holds no sound.
struct Mp3Frames {
    std::uint32_t rate = 0;  // Hz
    bool stereo = false;
    std::uint64_t samples = 0;  // per channel, of all frames
    std::size_t frames = 0;
    Bytes data;  // the frames, from the first to the end of the last

    double duration_ms() const { return rate ? double(samples) * 1000.0 / rate : 0; }
};

// nullopt when the bytes hold no run of valid frames (not an MP3 file, or damaged from the start).
// A damaged frame further on ends the sound there.
std::optional<Mp3Frames> scan_mp3(Bytes file);

// scan_mp3 a slice at a time, so that a long file is read over several calls (a sound that
// loads tells its length as it grows) and no call walks more than the bytes it is given.
class Mp3Scanner {
public:
    explicit Mp3Scanner(Bytes file) : m_file(file) {}

    // Reads on over at most `max_bytes` more of the file; true once the whole file is read.
    bool advance(std::size_t max_bytes);
    bool done() const { return m_state == State::Done; }
    // How far into the file the reading has come (the file's size once done).
    std::size_t position() const { return done() ? m_file.size() : m_at; }
    // The frames read so far; nullopt while there are none (for good once done without any).
    std::optional<Mp3Frames> frames() const;

private:
    enum class State : std::uint8_t { Start, Searching, Frames, Done };

    Bytes m_file;
    State m_state = State::Start;
    std::size_t m_at = 0;      // next byte to look at
    std::size_t m_start = 0;   // the first frame
    Mp3Frames m_frames;
};

// Where decoding starts to give sample `sample` (per channel) of `frames`: the byte offset in
// `frames.data` of the frame that holds it, and the first sample that frame gives.
struct Mp3Seek {
    std::size_t offset = 0;
    std::uint64_t sample = 0;
};
Mp3Seek seek_mp3(const Mp3Frames& frames, std::uint64_t sample);

} // namespace swf
