#include "swf/audio/loaded_file_voice.h"

#include <algorithm>

#include "swf/parser/mp3_frames.h"

namespace swf::audio {
namespace {

// Bytes given to the decoder at a time: a few frames.
constexpr std::size_t kChunkBytes = 2048;
// The most one call decodes, whatever it was asked for: a few seconds of sound.
constexpr std::size_t kMaxBytesPerFeed = 128 * 1024;
// Decoding starts this many samples before the in point: a frame may take its first bits from
// the two frames before it (the bit reservoir).
constexpr std::uint64_t kPrerollSamples = 2 * 1152;

} // namespace

LoadedFileVoice::LoadedFileVoice(std::uint64_t id, std::uint64_t owner, std::shared_ptr<const Library> movie,
                                 const SoundCharacter& sound, std::uint32_t in_point, unsigned loops)
    : m_id(id), m_owner(owner), m_movie(std::move(movie)), m_data(sound.def.data),
      m_rate(std::max<std::uint32_t>(sound.def.rate, 1)), m_in_sample(std::uint64_t(in_point) * m_rate / kOutputRate),
      m_loops_left(std::max(loops, 1u))
{
    restart();
}

void LoadedFileVoice::restart()
{
    Mp3Frames frames;
    frames.data = m_data;
    Mp3Seek seek = seek_mp3(frames, m_in_sample > kPrerollSamples ? m_in_sample - kPrerollSamples : 0);
    m_decoder = std::make_unique<Mp3Decoder>();
    m_next = seek.offset;
    m_skip = m_in_sample > seek.sample ? m_in_sample - seek.sample : 0;
    if (m_next >= m_data.size())
        m_loops_left = 1; // the in point is past the end: nothing to play again
}

bool LoadedFileVoice::feed(Mixer& mixer, double ahead_seconds)
{
    if (m_started && !mixer.feeding(m_id))
        return false;
    PcmSound pcm;
    std::size_t queued = mixer.feed_queued(m_id);
    for (std::size_t budget = kMaxBytesPerFeed; budget > 0;) {
        if (double(queued + pcm.frames()) >= ahead_seconds * m_rate)
            break;
        if (m_next >= m_data.size()) {
            if (m_loops_left <= 1) {
                mixer.feed(m_id, m_owner, pcm);
                mixer.feed_end(m_id);
                m_started = true;
                return mixer.feeding(m_id);
            }
            --m_loops_left;
            mixer.feed(m_id, m_owner, pcm);
            queued += pcm.frames();
            pcm.samples.clear();
            restart();
            budget -= std::min(budget, kChunkBytes); // a loop of nothing must end the call too
            continue;
        }
        std::size_t size = std::min({kChunkBytes, m_data.size() - m_next, budget});
        budget -= size;
        PcmSound decoded;
        if (!m_decoder->decode(m_data.subspan(m_next, size), decoded, SIZE_MAX)) {
            m_next = m_data.size(); // the rest cannot be played
            m_loops_left = 1;
            continue;
        }
        m_next += size;
        std::size_t channels = std::size_t(std::max(decoded.channels, 1));
        std::size_t dropped = std::size_t(std::min<std::uint64_t>(m_skip, decoded.frames()));
        m_skip -= dropped;
        if (decoded.samples.empty())
            continue;
        if (pcm.samples.empty()) {
            pcm.rate = decoded.rate;
            pcm.channels = decoded.channels;
        }
        if (decoded.channels == pcm.channels && decoded.rate == pcm.rate)
            pcm.samples.insert(pcm.samples.end(), decoded.samples.begin() + std::ptrdiff_t(dropped * channels),
                               decoded.samples.end());
    }
    mixer.feed(m_id, m_owner, pcm);
    m_started = true;
    return true;
}

} // namespace swf::audio
