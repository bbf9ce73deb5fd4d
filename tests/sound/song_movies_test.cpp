// The ten song movies the build writes beside the program, played in the movie engine.
#include "sound/songs.h"
#include "swf/audio/movie_sound.h"
#include "swf/core/movie_clip.h"
#include "swf/core/player.h"
#include "tests/support/test_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Output of the offline mix: stereo at 44.1 kHz.
constexpr int kOutputRate = 44100;
// Depth at which the movies show the line of words being sung.
constexpr int kWordsDepth = 10;

double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    to = std::min(to, samples.size());
    if (from >= to)
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Each movie opens its song where the song window starts it: the eight marked ones at frame 24
// (counted from 0), after a silent title card, the other two at once. Played through to its end,
// it sounds, shows several lines of words one after another, and stops on its last frame.
TEST(SongMovies, EachSongStartsWhereTheWindowStartsItSoundsAndShowsItsWordsLineByLine)
{
    for (const sound::Song& song : sound::SongTable()) {
        SCOPED_TRACE(song.command);
        QFile file(test::builtProgramFolder() + "/Music/" + QLatin1String(song.command) + ".swf");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        auto player = swf::Player::create();
        swf::audio::OfflineAudio audio(player);
        std::string error;
        ASSERT_TRUE(player->load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &error)) << error;

        const int songStart = song.startsAtFrame24 ? 24 : 0;
        const int frames = player->frame_count();
        const double rate = player->frame_rate();
        ASSERT_GT(frames / rate, 30.0) << "a whole song, not a fragment";
        std::set<const swf::Character*> lines;
        int lineChanges = 0;
        const swf::Character* shown = nullptr;
        for (int frame = 0; frame < frames + 10; ++frame) {
            player->tick();
            audio.render_frame();
            const swf::DisplayObject* words = player->root()->child_at_depth(kWordsDepth);
            const swf::Character* now = words ? words->character() : nullptr;
            if (now != shown && now)
                ++lineChanges;
            shown = now;
            if (now)
                lines.insert(now);
        }
        EXPECT_FALSE(player->playing());
        EXPECT_EQ(player->current_frame(), frames - 1);
        EXPECT_GE(lines.size(), 4u);
        EXPECT_GE(lineChanges, int(lines.size()));

        const std::vector<std::int16_t>& out = audio.samples();
        const auto at = [&](double seconds) { return std::size_t(std::lround(seconds * kOutputRate)) * 2; };
        const double songSeconds = songStart / rate;
        if (songStart > 0) {
            EXPECT_EQ(rms(out, 0, at(songSeconds)), 0.0) << "the title card is silent";
        }
        EXPECT_GT(rms(out, at(songSeconds), at(songSeconds + 0.5)), 300.0) << "the song begins with its frame";
        if (songStart > 0) {
            // Sent there at once, as the song window does, the song sounds from that frame.
            auto jumped = swf::Player::create();
            swf::audio::OfflineAudio jumpedAudio(jumped);
            ASSERT_TRUE(jumped->load(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
            jumped->goto_frame(songStart);
            jumped->play();
            for (int frame = 0; frame < 8; ++frame) {
                jumped->tick();
                jumpedAudio.render_frame();
            }
            EXPECT_GT(jumped->current_frame(), songStart);
            EXPECT_GT(rms(jumpedAudio.samples(), 0, jumpedAudio.samples().size()), 300.0) << "the song sounds when jumped to";
        }
        // Loud enough throughout its body, with no stretch of dead air.
        for (double t = songSeconds; t + 2 < (frames - 10) / rate; t += 2)
            EXPECT_GT(rms(out, at(t), at(t + 2)), 300.0) << "at " << t << " s";
    }
}

} // namespace
