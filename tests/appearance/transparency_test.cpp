// The personalise panel's conversions between the slider's percent and the opacity level.
#include "appearance/transparency.h"

#include <gtest/gtest.h>

namespace {

using appearance::opacityFromTransparency;
using appearance::transparencyFromOpacity;

struct Pair {
    int percent;
    std::int16_t level;
};

TEST(TransparencyTest, PercentBecomesLevelRoundingHalvesToEven)
{
    // 50 gives 127.5, which goes to the even 128; 99 gives 2.55.
    const Pair cases[] = {{0, 255}, {1, 252}, {20, 204}, {25, 191}, {50, 128}, {80, 51}, {99, 3}};
    for (const auto& [percent, level] : cases)
        EXPECT_EQ(opacityFromTransparency(percent), level) << percent << "%";
}

TEST(TransparencyTest, LevelBecomesPercent)
{
    // The main menu's levels and the ends of the slider.
    const Pair cases[] = {{0, 255}, {20, 204}, {40, 153}, {50, 128}, {60, 102}, {80, 51}, {99, 3}, {99, 2},
                          // 0 and 1 lie beyond the slider's end; a hand-written level beyond 255 below 0.
                          {100, 1}, {100, 0}, {-18, 300}};
    for (const auto& [percent, level] : cases)
        EXPECT_EQ(transparencyFromOpacity(level), percent) << "level " << level;
}

TEST(TransparencyTest, EverySliderPositionComesBackFromItsLevel)
{
    // The panel reads the level back whenever it gets the focus: the slider must not creep.
    for (int percent = 0; percent <= appearance::kMaxTransparency; ++percent)
        EXPECT_EQ(transparencyFromOpacity(opacityFromTransparency(percent)), percent);
}

} // namespace
