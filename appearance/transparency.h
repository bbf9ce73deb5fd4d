#pragma once

#include <cstdint>

namespace appearance {

// The personalise panel shows the main window's opacity (0 invisible .. 255 opaque) as a
// transparency in percent (0 opaque .. 99), the range of its slider. Both conversions round to
// the nearest integer with halves going to the even neighbour.
constexpr int kMaxTransparency = 99;

// (100 - percent) x 255 / 100: 0 -> 255, 20 -> 204, 50 -> 128, 99 -> 3. For 0..99.
std::int16_t opacityFromTransparency(int percent);

// 100 - level / 255 x 100: 255 -> 0, 204 -> 20, 128 -> 50, 3 -> 99. Levels 0 and 1 give 100, and
// levels outside 0..255 (a settings file written by hand) give values outside 0..100: the caller
// decides what to show for them.
int transparencyFromOpacity(std::int16_t level);

} // namespace appearance
