#include "appearance/transparency.h"

#include <cmath>

namespace appearance {

std::int16_t opacityFromTransparency(int percent)
{
    // At most 100 x 255 = 25500: the product fits the 16 bits the level is kept in.
    const int product = (100 - percent) * 255;
    return static_cast<std::int16_t>(std::nearbyint(product / 100.0));
}

int transparencyFromOpacity(std::int16_t level)
{
    return static_cast<int>(std::nearbyint(100.0 - level / 255.0 * 100.0));
}

} // namespace appearance
