#include "song_audio.h"

#include "midi_writer.h"
#include "platform/midi_file.h"
#include "platform/midi_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace songs {
namespace {

// Loud enough to carry the song, with headroom for the ADPCM coder's overshoot.
constexpr int kPeak = 26000;
constexpr std::size_t kBlockFrames = 4096;
// Below this (in the sum of both channels) a sample counts as silence at the end.
constexpr std::int32_t kQuiet = 16;
// The synthesizer stops by itself once its last notes have died away; this only bounds a tail
// that never does.
constexpr double kMaxTailSeconds = 6;

} // namespace

std::vector<std::int16_t> renderSong(const music::Piece& piece, int rate)
{
    const std::vector<std::uint8_t> midi = music::writeMidi(piece);
    auto song = platform::parseMidiFile(midi);
    if (!song)
        return {};
    platform::MidiSynth synth(rate);
    synth.setSong(std::make_shared<const platform::MidiSong>(std::move(*song)));
    synth.setVolume(100);
    synth.setPlayCount(1);
    synth.play();

    const auto limit = static_cast<std::size_t>((piece.seconds() + kMaxTailSeconds) * rate);
    std::vector<std::int32_t> mixed;
    std::vector<std::int16_t> block(kBlockFrames * 2);
    while (synth.state() != platform::PlayState::Stopped && mixed.size() < limit) {
        synth.render(block.data(), kBlockFrames);
        for (std::size_t i = 0; i < kBlockFrames; ++i)
            mixed.push_back(block[2 * i] + block[2 * i + 1]);
    }
    // The quiet the synthesizer renders before it stops is no part of the song.
    while (!mixed.empty() && std::abs(mixed.back()) < kQuiet)
        mixed.pop_back();
    // The end of the piece's last bar, at least: a song never stops before its music does.
    mixed.resize(std::max(mixed.size(), static_cast<std::size_t>(piece.seconds() * rate)), 0);

    std::int32_t peak = 1;
    for (const std::int32_t s : mixed)
        peak = std::max(peak, std::abs(s));
    std::vector<std::int16_t> mono(mixed.size());
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mono[i] = static_cast<std::int16_t>(std::lround(double(mixed[i]) * kPeak / peak));
    return mono;
}

} // namespace songs
