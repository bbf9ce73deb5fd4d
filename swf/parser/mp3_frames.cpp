#include "swf/parser/mp3_frames.h"

#include <algorithm>
#include <cstring>

namespace swf {
namespace {

struct FrameHeader {
    int version = 0;  // 1: MPEG 1, 2: MPEG 2, 3: MPEG 2.5
    std::uint32_t rate = 0;
    bool stereo = false;
    std::size_t length = 0;  // bytes, header included
    std::uint32_t samples = 0;
    std::size_t side_info = 0;  // bytes after the header, where a Xing/Info tag would start
};

std::optional<FrameHeader> read_header(Bytes data, std::size_t at)
{
    if (at + 4 > data.size())
        return std::nullopt;
    const std::uint8_t* b = data.data() + at;
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    int version_bits = (b[1] >> 3) & 3, layer_bits = (b[1] >> 1) & 3;
    int bitrate_index = b[2] >> 4, rate_index = (b[2] >> 2) & 3;
    if (version_bits == 1 || layer_bits != 1 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
        return std::nullopt;
    static constexpr std::uint16_t kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, // MPEG 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},     // MPEG 2 and 2.5
    };
    static constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};
    FrameHeader h;
    h.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 3;
    h.rate = kRates[rate_index] >> (h.version - 1);
    h.stereo = (b[3] >> 6) != 3;
    bool padded = (b[2] >> 1) & 1;
    std::uint32_t kbps = kBitrates[h.version == 1 ? 0 : 1][bitrate_index];
    h.samples = h.version == 1 ? 1152 : 576;
    h.length = (h.samples / 8) * kbps * 1000 / h.rate + (padded ? 1 : 0);
    h.side_info = h.version == 1 ? (h.stereo ? 32 : 17) : (h.stereo ? 17 : 9);
    if ((b[1] & 1) == 0)
        h.side_info += 2; // a CRC follows the header
    return h;
}

bool same_stream(const FrameHeader& a, const FrameHeader& b)
{
    return a.version == b.version && a.rate == b.rate && a.stereo == b.stereo;
}

bool info_frame(Bytes data, std::size_t at, const FrameHeader& h)
{
    std::size_t tag = at + 4 + h.side_info;
    if (tag + 4 > at + h.length || tag + 4 > data.size())
        return false;
    return std::memcmp(data.data() + tag, "Xing", 4) == 0 || std::memcmp(data.data() + tag, "Info", 4) == 0;
}

} // namespace

std::optional<Mp3Frames> scan_mp3(Bytes file)
{
    Mp3Scanner scanner(file);
    while (!scanner.advance(file.size() + 1)) {
    }
    return scanner.frames();
}

bool Mp3Scanner::advance(std::size_t max_bytes)
{
    const std::size_t stop = m_at + std::min(max_bytes, m_file.size() - std::min(m_at, m_file.size()));
    if (m_state == State::Start) {
        if (m_file.size() >= 10 && std::memcmp(m_file.data(), "ID3", 3) == 0) {
            std::size_t size = 0;
            for (int i = 6; i < 10; ++i)
                size = size << 7 | (m_file[std::size_t(i)] & 0x7F);
            m_at = 10 + size + ((m_file[5] & 0x10) ? 10 : 0);
        }
        m_state = State::Searching;
    }
    // The first frame: a header that the next frame's header confirms (or that ends the data exactly).
    for (; m_state == State::Searching && m_at < stop && m_at + 4 <= m_file.size(); ++m_at) {
        std::optional<FrameHeader> h = read_header(m_file, m_at);
        if (!h || m_at + h->length > m_file.size())
            continue;
        std::size_t next = m_at + h->length;
        std::optional<FrameHeader> n = read_header(m_file, next);
        if (next == m_file.size() || (n && same_stream(*h, *n))) {
            m_start = m_at;
            m_frames.rate = h->rate;
            m_frames.stereo = h->stereo;
            m_state = State::Frames;
            break;
        }
    }
    if (m_state == State::Searching && m_at + 4 > m_file.size())
        m_state = State::Done;
    if (m_state == State::Frames) {
        std::optional<FrameHeader> first = read_header(m_file, m_start);
        while (m_at < stop) {
            std::optional<FrameHeader> h = read_header(m_file, m_at);
            if (!h || !same_stream(*h, *first) || m_at + h->length > m_file.size()) {
                m_state = State::Done;
                break;
            }
            if (!(m_at == m_start && info_frame(m_file, m_at, *h))) {
                m_frames.samples += h->samples;
                ++m_frames.frames;
            }
            m_at += h->length;
            m_frames.data = m_file.subspan(m_start, m_at - m_start);
        }
        if (m_at >= m_file.size())
            m_state = State::Done;
    }
    return done();
}

std::optional<Mp3Frames> Mp3Scanner::frames() const
{
    if (m_frames.frames == 0)
        return std::nullopt;
    return m_frames;
}

Mp3Seek seek_mp3(const Mp3Frames& frames, std::uint64_t sample)
{
    Mp3Seek seek;
    for (std::size_t at = 0;;) {
        std::optional<FrameHeader> h = read_header(frames.data, at);
        if (!h || at + h->length > frames.data.size())
            return seek;
        bool holds_sound = !(at == 0 && info_frame(frames.data, at, *h));
        std::uint64_t count = holds_sound ? h->samples : 0;
        if (holds_sound && seek.sample + count > sample) {
            seek.offset = at;
            return seek;
        }
        seek.sample += count;
        at += h->length;
        seek.offset = at;
    }
}

} // namespace swf
