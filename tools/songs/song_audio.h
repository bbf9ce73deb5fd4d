#pragma once

#include "score.h"

#include <cstdint>
#include <vector>

namespace songs {

// The piece played once through the General MIDI synthesizer, mixed down to mono at `rate` and
// brought to a fixed peak, with the instruments' last notes left to ring out. Silent (but as long
// as the piece) when no soundfont is installed.
std::vector<std::int16_t> renderSong(const music::Piece& piece, int rate);

} // namespace songs
