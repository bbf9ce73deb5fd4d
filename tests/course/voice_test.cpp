#include "tools/course_compiler/voice_library.h"

#include <gtest/gtest.h>

namespace {

using course::VoiceLibrary;
using course::VoiceOrigin;

std::vector<std::uint8_t> bytes(const std::vector<swf::Mp3Frame>& frames)
{
    std::vector<std::uint8_t> all;
    for (const swf::Mp3Frame& f : frames)
        all.insert(all.end(), f.bytes.begin(), f.bytes.end());
    return all;
}

bool startsWith(const std::vector<std::uint8_t>& all, const std::vector<std::uint8_t>& part)
{
    return !part.empty() && all.size() >= part.size() && std::equal(part.begin(), part.end(), all.begin());
}

bool endsWith(const std::vector<std::uint8_t>& all, const std::vector<std::uint8_t>& part)
{
    return !part.empty() && all.size() >= part.size() && std::equal(part.rbegin(), part.rend(), all.rbegin());
}

const course::SourcePlace kPlace{QStringLiteral("x.leccion"), 7};

TEST(Voice, AWordWithARecordingSoundsWithItTrimmed)
{
    VoiceLibrary voice(QStringLiteral(LUMAVO_COURSE_DATA));
    const auto word = voice.speak({QStringLiteral("学生"), QStringLiteral("xuésheng"), {}}, kPlace);
    EXPECT_EQ(word.origin, VoiceOrigin::Recording);
    ASSERT_FALSE(word.frames.empty());
    // The recording's silence is cut: the file lasts about a second and a half.
    double seconds = 0;
    for (const swf::Mp3Frame& f : word.frames) {
        EXPECT_EQ(f.rate, 22050u);
        seconds += f.samples / 22050.0;
    }
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 1.2);
}

TEST(Voice, OtherTextIsJoinedFromWordsAndSyllables)
{
    VoiceLibrary voice(QStringLiteral(LUMAVO_COURSE_DATA));
    const auto wo = bytes(voice.speak({QStringLiteral("我"), QStringLiteral("wǒ"), {}}, kPlace).frames);
    const auto xuesheng = bytes(voice.speak({QStringLiteral("学生"), QStringLiteral("xuésheng"), {}}, kPlace).frames);
    const auto bu2 = bytes(voice.speak({{}, {}, QStringLiteral("bu2")}, kPlace).frames);
    const auto shi4 = bytes(voice.speak({QStringLiteral("是"), QStringLiteral("shì"), {}}, kPlace).frames);

    const auto sentence = voice.speak({QStringLiteral("我是学生。"), QStringLiteral("wǒ shì xuésheng."), {}}, kPlace);
    EXPECT_EQ(sentence.origin, VoiceOrigin::Joined);
    const auto joined = bytes(sentence.frames);
    EXPECT_TRUE(startsWith(joined, wo));
    EXPECT_TRUE(endsWith(joined, xuesheng));
    EXPECT_GT(joined.size(), wo.size() + shi4.size() + xuesheng.size()); // with pauses between

    // 不 before a fourth tone is said bú: its syllable, not the recording of 不 alone (bù).
    const auto bushi = bytes(voice.speak({QStringLiteral("不是"), QStringLiteral("bú shì"), {}}, kPlace).frames);
    EXPECT_TRUE(startsWith(bushi, bu2));
    EXPECT_TRUE(endsWith(bushi, shi4));

    // Two third tones: 你好 is said ní hǎo, though each character's recording says nǐ.
    const auto ni2 = bytes(voice.speak({{}, {}, QStringLiteral("ni2")}, kPlace).frames);
    const auto hao3 = bytes(voice.speak({QStringLiteral("好"), QStringLiteral("hǎo"), {}}, kPlace).frames);
    const auto nihao = bytes(voice.speak({QStringLiteral("你好"), QStringLiteral("nǐ hǎo"), {}}, kPlace).frames);
    EXPECT_TRUE(startsWith(nihao, ni2));
    EXPECT_TRUE(endsWith(nihao, hao3));
}

TEST(Voice, ThePauseIsSilenceOfTheRecordingsFormat)
{
    const auto pause = course::silence(3);
    ASSERT_EQ(pause.size(), 3u);
    const auto parsed = swf::mp3_frames(bytes(pause));
    ASSERT_EQ(parsed.size(), 3u); // whole frames of MPEG-2 layer III, 22,050 Hz
    EXPECT_EQ(parsed[0].rate, 22050u);
    EXPECT_EQ(parsed[0].samples, 576u);
}

TEST(Voice, AMissingSyllableIsAnErrorAtItsPlace)
{
    VoiceLibrary voice(QStringLiteral(LUMAVO_COURSE_DATA));
    try {
        voice.syllables(QStringLiteral("me"), kPlace); // said only in the neutral tone
        ADD_FAILURE();
    } catch (const course::SourceError& e) {
        EXPECT_EQ(e.place.line, 7);
    }
    EXPECT_FALSE(voice.syllables(QStringLiteral("ma"), kPlace).frames.empty());
}

} // namespace
