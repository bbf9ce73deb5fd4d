// The words of a song in the score notation: where each line starts, and the mistakes that stop
// the build.
#include "score.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHeader = "tempo 60\nmeter 4\nkey C4\n";

TEST(SongScore, EachLineOfWordsStartsAtTheNoteAfterItAndKeepsItsThreeTexts)
{
    const music::Piece piece = music::parseScore(std::string(kHeader) + R"(
part melody
| 0 0 0 5, |
lyric 江南，可采莲 / Jiāngnán, kě cǎi lián / En el sur se recogen lotos
| 1 <2 4> 3_ 5_ 6 | 0 0 0 0 |
lyric
| 0 - - - |
part bass
lyric 莲叶 / lián yè / las hojas
| 1 - 2 - | 0 - - - | 0 - - - | 0 - - - |
)");
    ASSERT_EQ(piece.lyrics.size(), 3u);
    EXPECT_EQ(piece.lyrics[0].tick, 0); // the bass's line, sorted in among the melody's
    EXPECT_EQ(piece.lyrics[1].tick, 4 * music::kTicksPerBeat);
    EXPECT_EQ(piece.lyrics[1].hanzi, "江南，可采莲");
    EXPECT_EQ(piece.lyrics[1].pinyin, "Jiāngnán, kě cǎi lián");
    EXPECT_EQ(piece.lyrics[1].spanish, "En el sur se recogen lotos");
    EXPECT_EQ(piece.lyrics[2].tick, 12 * music::kTicksPerBeat);
    EXPECT_TRUE(piece.lyrics[2].hanzi.empty());
    EXPECT_DOUBLE_EQ(piece.secondsAt(piece.lyrics[1].tick), 4.0);
}

TEST(SongScore, MistakesInTheWordsNameTheirLine)
{
    const struct {
        const char* score;
        const char* error;
    } cases[] = {
        {"lyric 你好 / nǐ hǎo / hola\npart m\n| 1 2 0 0 |\n", "line 4: a lyric belongs inside a part"},
        {"part m\nlyric 你好 / nǐ hǎo / hola\n| 1 2 3 0 |\n", "line 5: the words have 2 syllables, the notes up to the next lyric 3"},
        {"part m\nlyric 你好吗 / nǐ hǎo ma / hola\n| 1 2 0 0 |\nlyric\n| 0 - - - |\n", "line 5: the words have 3 syllables, the notes up to the next lyric 2"},
        {"part m\nlyric 你好 / nǐ hǎo\n| 1 2 0 0 |\n", "line 5: a lyric is written"},
        {"part m\nlyric 你好 /  / hola\n| 1 2 0 0 |\n", "line 5: a lyric needs its hanzi, pinyin and Spanish"},
        {"part m\n| [1 2\nlyric 你好 / nǐ hǎo / hola\n3 4]_ 0 0 |\n", "line 6: a lyric inside a chord or a group"},
        {"part m\nlyric 你 / nǐ / tú\nlyric\n| 1 0 0 0 |\n", "line 6: two lyrics in part m at bar 1, beat 1"},
        {"part m\n| 1 0 0 0 |\nlyric\n", "a lyric after the end of the piece"},
    };
    for (const auto& c : cases) {
        try {
            music::parseScore(std::string(kHeader) + c.score);
            ADD_FAILURE() << "accepted: " << c.score;
        } catch (const music::ScoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

} // namespace
