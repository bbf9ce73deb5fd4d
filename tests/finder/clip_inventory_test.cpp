// The clips the build wrote into rmvb/: exactly the inventory, each a movie that our player
// sounds from frame 3 on, not silent and over within 1.5 s, in the recorded voice's pitch.
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include "swf/audio/movie_sound.h"
#include "swf/core/player.h"
#include "tests/finder/audio_measure.h"
#include "tests/support/test_folder.h"

namespace {

struct Row {
    QString clip, made;
    int tone;
};

std::vector<Row> inventory()
{
    QFile file(test::sourcePath("assets/syllables/inventory.tsv"));
    std::vector<Row> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split('\t');
        if (fields.size() == 6 && !fields[0].startsWith('#'))
            rows.push_back({fields[0], fields[4], fields[2].toInt()});
    }
    return rows;
}

// The clip's sound as the finder starts it: loaded, moved to frame 3, played for 1.5 s plus
// a margin; the left channel.
std::vector<std::int16_t> played(const QString& clip, double seconds = 1.6)
{
    QFile file(test::builtProgramFolder() + "/rmvb/" + clip + ".rmvb");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    auto player = swf::Player::create({});
    swf::audio::OfflineAudio audio(player);
    if (!player->load(std::vector<std::uint8_t>(bytes.begin(), bytes.end())))
        return {};
    player->goto_frame(3);
    for (int frame = 0; frame < int(seconds * player->frame_rate()); ++frame) {
        player->tick();
        audio.render_frame();
    }
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < audio.samples().size(); i += 2)
        left.push_back(audio.samples()[i]);
    return left;
}

TEST(SyllableClips, TheFolderHoldsExactlyTheInventory)
{
    const std::vector<Row> rows = inventory();
    ASSERT_FALSE(rows.empty());
    QStringList expected;
    int recordings = 0;
    for (const Row& r : rows) {
        expected << r.clip + ".rmvb";
        recordings += r.made.startsWith("recording ");
        EXPECT_EQ(r.tone == 0, r.made.startsWith("neutral tone from recording ")) << r.clip.toStdString();
    }
    expected.sort();
    EXPECT_EQ(QDir(test::builtProgramFolder() + "/rmvb").entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(recordings + 244, int(rows.size())) << "1,293 recordings and 244 neutral tones when imported";
    // ü is the "u" before the extension; the same letters without it are another syllable.
    for (const char* name : {"lu3u", "nu3u", "lue4u", "nue4u", "lu3", "nu3", "ma0", "de0"})
        EXPECT_TRUE(expected.contains(QString(name) + ".rmvb")) << name;
    for (const char* absent : {"ma5", "lve4", "r0", "bia1", "fo4"})
        EXPECT_FALSE(expected.contains(QString(absent) + ".rmvb")) << absent;
}

TEST(SyllableClips, EverySoundsAndEndsWithinTheClipTime)
{
    for (const Row& r : inventory()) {
        const std::vector<std::int16_t> sound = played(r.clip);
        const auto [from, to] = test::voiced(sound);
        EXPECT_GT(to, from) << r.clip.toStdString() << " is silent";
        EXPECT_LE(to, std::size_t(test::kRate * 1.5)) << r.clip.toStdString() << " sounds beyond 1.5 s";
        // Once over it stays over: the clip does not start again by itself.
        EXPECT_LT(test::rms(sound, std::size_t(test::kRate * 1.5), test::kRate / 10), 50.0) << r.clip.toStdString();
    }
}

TEST(SyllableClips, TheFourTonesHaveTheirContours)
{
    const std::vector<double> t1 = test::pitchTrack(played("ma1"));
    const std::vector<double> t2 = test::pitchTrack(played("ma2"));
    const std::vector<double> t3 = test::pitchTrack(played("ma3"));
    const std::vector<double> t4 = test::pitchTrack(played("ma4"));
    for (const auto* track : {&t1, &t2, &t3, &t4})
        ASSERT_GE(track->size(), 6u);
    auto head = [](const std::vector<double>& t) { return test::median({t.begin(), t.begin() + t.size() / 3}); };
    auto middle = [](const std::vector<double>& t) { return test::median({t.begin() + t.size() / 3, t.end() - t.size() / 3}); };
    auto tail = [](const std::vector<double>& t) { return test::median({t.end() - t.size() / 3, t.end()}); };

    // ma1 is level near the recording's 306 Hz.
    EXPECT_NEAR(test::median(t1), 306, 25);
    EXPECT_NEAR(tail(t1) / head(t1), 1.0, 0.12);
    // ma2 rises, ma4 falls, each by more than a fifth.
    EXPECT_GT(tail(t2) / head(t2), 1.2);
    EXPECT_LT(tail(t4) / head(t4), 0.8);
    // ma3 falls to its low middle, then rises again.
    EXPECT_LT(middle(t3), head(t3) * 0.85);
    EXPECT_GT(tail(t3), middle(t3) * 1.15);
}

TEST(SyllableClips, TheNeutralToneIsShorterAndLowerThanTheFirst)
{
    for (const char* syllable : {"de", "ma", "zi"}) {
        SCOPED_TRACE(syllable);
        const std::vector<std::int16_t> first = played(QString(syllable) + "1"), neutral = played(QString(syllable) + "0");
        const auto [f0, f1] = test::voiced(first);
        const auto [n0, n1] = test::voiced(neutral);
        EXPECT_LT(n1 - n0, (f1 - f0) * 0.8);
        EXPECT_LT(test::median(test::pitchTrack(neutral)), test::median(test::pitchTrack(first)) * 0.85);
    }
}

} // namespace
