/*
 * Builds a song movie from a piece and its mono audio. Every shape is defined up front: the
 * background, the heading, the title card, and for each lyric line that has hanzi both a large
 * current form and a small coming form. lyricChanges turns the lyric ticks into the frames where
 * the words change. The frame loop then swaps shapes at fixed depths as those frames arrive and
 * streams one ADPCM block of audio per frame after the intro. On the last frame the title card is
 * shown again and playback stops.
 */
#include "song_movie.h"

#include "tools/course_compiler/text_outline.h"

#include "swf/writer/sound_encoding.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace songs {
namespace {

using course::Align;
using course::TextStyle;
using swf::Rgba;

// Depths of the stage's layers.
constexpr std::uint16_t kBackgroundDepth = 1;
// Both lyric depths lie above the heading and the title card. Each layer is removed before
// anything new is placed at its depth.
constexpr std::uint16_t kHeadingDepth = 2;
constexpr std::uint16_t kTitleCardDepth = 3;
constexpr std::uint16_t kLineDepth = 10;
constexpr std::uint16_t kComingLineDepth = 11;

// A line of words appears this long before its first note, so the learner can read ahead.
constexpr int kLeadFrames = 4;
// Text never runs closer than this to the stage's sides.
constexpr double kMargin = 24;
// Bits per ADPCM sample, passed to encode_adpcm for every stream block.
constexpr int kAdpcmBits = 4;

// Hanzi are drawn in this font; pinyin and Spanish use the Latin one.
const QString kHanziFont = QStringLiteral("WenQuanYi Micro Hei");
const QString kLatinFont = QStringLiteral("DejaVu Sans");

struct Look {
    Rgba top, bottom; // the background's gradient
    Rgba accent;      // title and pinyin
    Rgba hanzi, spanish, coming;
};

// The songMovie look argument picks one of these schemes, taken modulo the number of entries, so
// look 12 uses the third one (rose).
constexpr Look kLooks[] = {
    {{18, 62, 74}, {6, 24, 34}, {126, 214, 196}, {255, 255, 255}, {208, 226, 222}, {112, 152, 150}},  // river green
    {{92, 40, 58}, {24, 14, 34}, {255, 176, 96}, {255, 244, 230}, {236, 210, 200}, {160, 120, 124}},  // dusk
    {{70, 20, 40}, {28, 8, 20}, {255, 140, 170}, {255, 250, 252}, {236, 206, 216}, {160, 110, 128}},  // rose
    {{26, 48, 92}, {8, 14, 36}, {255, 214, 90}, {255, 255, 255}, {210, 220, 240}, {120, 136, 172}},   // blue and gold
    {{14, 50, 88}, {4, 16, 34}, {120, 200, 255}, {255, 255, 255}, {200, 226, 244}, {100, 140, 176}},  // sea
    {{60, 30, 80}, {18, 10, 30}, {236, 170, 255}, {255, 255, 255}, {226, 210, 236}, {140, 116, 160}}, // violet
    {{96, 24, 36}, {30, 6, 12}, {255, 120, 120}, {255, 255, 255}, {240, 206, 206}, {170, 110, 110}},  // red
    {{40, 60, 30}, {12, 22, 10}, {200, 236, 140}, {255, 255, 250}, {220, 232, 206}, {130, 150, 110}}, // spring
    {{74, 52, 104}, {24, 18, 40}, {210, 180, 255}, {255, 255, 255}, {224, 214, 240}, {140, 126, 170}},// lilac
    {{50, 44, 36}, {18, 16, 12}, {236, 196, 120}, {255, 250, 240}, {226, 216, 200}, {150, 136, 112}}, // earth
};

// Every text in the movie is centred, so callers only choose the font, size and colour.
TextStyle style(const QString& family, double pixelSize, Rgba color)
{
    TextStyle s;
    s.family = family;
    s.pixelSize = pixelSize;
    s.color = color;
    s.align = Align::Center;
    return s;
}

// Centred text at `baseline`, made smaller as needed to fit between the margins.
void addCentred(swf::ShapeBuilder& shape, const QString& text, TextStyle s, double baseline)
{
    // Shrinks one pixel at a time until the text fits within 552 pixels (600 minus both margins).
    // It never goes below 8 pixels, even if the text is still too wide at that size.
    while (s.pixelSize > 8 && course::textWidth(text, s) > kStageWidth - 2 * kMargin)
        s.pixelSize -= 1;
    course::addText(shape, text, s, QPointF(kStageWidth / 2, baseline));
}

struct Words {
    QString hanzi, pinyin, spanish;
};

// Splits the title at '/'. QStringList::value gives an empty string for a missing part, so a title
// of "X / y" has no Spanish. Any text after a third slash is dropped.
Words titleWords(const std::string& title)
{
    const QStringList parts = QString::fromStdString(title).split(QLatin1Char('/'));
    Words words;
    words.hanzi = parts.value(0).trimmed();
    words.pinyin = parts.value(1).trimmed();
    words.spanish = parts.value(2).trimmed();
    return words;
}

std::uint16_t background(swf::MovieBuilder& movie, const Look& look)
{
    swf::ShapeBuilder shape;
    // The gradient runs vertically, from the top colour at y 0 to the bottom colour at the stage's
    // height.
    shape.linear_gradient({{0, look.top}, {255, look.bottom}}, {0, 0}, {0, kStageHeight}).rect(0, 0, kStageWidth, kStageHeight);
    return movie.shape(shape);
}

std::uint16_t heading(swf::MovieBuilder& movie, const Words& title, const Look& look)
{
    swf::ShapeBuilder shape;
    addCentred(shape, title.hanzi, style(kHanziFont, 26, look.accent), 44);
    addCentred(shape, title.pinyin + QStringLiteral("  ·  ") + title.spanish, style(kLatinFont, 14, look.spanish), 68);
    // A one-pixel rule under the heading at y 82, running from x 72 to x 528.
    shape.fill(look.coming).rect(kMargin * 3, 82, kStageWidth - kMargin * 6, 1);
    return movie.shape(shape);
}

std::uint16_t titleCard(swf::MovieBuilder& movie, const Words& title, const Look& look)
{
    swf::ShapeBuilder shape;
    addCentred(shape, title.hanzi, style(kHanziFont, 64, look.hanzi), 200);
    addCentred(shape, title.pinyin, style(kLatinFont, 26, look.accent), 248);
    addCentred(shape, title.spanish, style(kLatinFont, 24, look.spanish), 290);
    return movie.shape(shape);
}

std::uint16_t currentLine(swf::MovieBuilder& movie, const music::Lyric& line, const Look& look)
{
    swf::ShapeBuilder shape;
    addCentred(shape, QString::fromStdString(line.hanzi), style(kHanziFont, 44, look.hanzi), 200);
    addCentred(shape, QString::fromStdString(line.pinyin), style(kLatinFont, 24, look.accent), 242);
    addCentred(shape, QString::fromStdString(line.spanish), style(kLatinFont, 19, look.spanish), 278);
    return movie.shape(shape);
}

std::uint16_t comingLine(swf::MovieBuilder& movie, const music::Lyric& line, const Look& look)
{
    swf::ShapeBuilder shape;
    addCentred(shape, QString::fromStdString(line.hanzi), style(kHanziFont, 24, look.coming), 356);
    addCentred(shape, QString::fromStdString(line.pinyin), style(kLatinFont, 15, look.coming), 382);
    return movie.shape(shape);
}

// Only the hanzi decides whether a line has words. A lyric with pinyin or Spanish but no hanzi
// still clears the stage.
bool hasWords(const music::Lyric& line)
{
    return !line.hanzi.empty();
}

// What the stage shows from one frame on: the lyric index of the current and the coming line.
struct Change {
    int frame = 0;
    std::optional<std::size_t> current, coming;
};

// Returns the first lyric at or after from that has words, skipping clearing lines.
std::optional<std::size_t> nextWords(const std::vector<music::Lyric>& lyrics, std::size_t from)
{
    for (std::size_t i = from; i < lyrics.size(); ++i) {
        if (hasWords(lyrics[i]))
            return i;
    }
    return std::nullopt;
}

// Gives one change per lyric, at songStart plus the lyric's frame less kLeadFrames, clamped at
// zero. At tempo 72, tick 960 is 1.667 s, which is 25 frames, so the change falls at songStart +
// 21. A change is never earlier than the previous one. When two changes land on the same frame the
// later one replaces the earlier, so change frames strictly increase. A lyric at tick 0 replaces
// the opening change.
std::vector<Change> lyricChanges(const music::Piece& piece, int songStart)
{
    const auto& lyrics = piece.lyrics;
    // Before the first line the coming line already shows.
    std::vector<Change> changes{{songStart, std::nullopt, nextWords(lyrics, 0)}};
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        const int at = int(std::lround(piece.secondsAt(lyrics[i].tick) * kFrameRate)) - kLeadFrames;
        const int frame = std::max(songStart + std::max(at, 0), changes.back().frame);
        if (changes.back().frame == frame)
            changes.pop_back();
        // A line without words clears the current line, but the next line with words still shows
        // as coming.
        const auto current = hasWords(lyrics[i]) ? std::optional(i) : std::nullopt;
        changes.push_back({frame, current, nextWords(lyrics, i + 1)});
    }
    return changes;
}

} // namespace

swf::MovieBuilder songMovie(const music::Piece& piece, const std::vector<std::int16_t>& audio, int introFrames, int look)
{
    const Look& colours = kLooks[std::size_t(look) % std::size(kLooks)];
    swf::MovieOptions options;
    options.width = kStageWidth;
    options.height = kStageHeight;
    options.frame_rate = kFrameRate;
    swf::MovieBuilder movie(options);
    // The stage colour matches the gradient's bottom colour.
    movie.background(colours.bottom);

    const Words title = titleWords(piece.title);
    const std::uint16_t stage = background(movie, colours);
    const std::uint16_t head = heading(movie, title, colours);
    const std::uint16_t card = titleCard(movie, title, colours);
    // Entries for lines without words stay 0. Changes only ever index lines with words, so those
    // entries are never placed.
    std::vector<std::uint16_t> lines(piece.lyrics.size()), coming(piece.lyrics.size());
    for (std::size_t i = 0; i < piece.lyrics.size(); ++i) {
        if (hasWords(piece.lyrics[i])) {
            lines[i] = currentLine(movie, piece.lyrics[i], colours);
            coming[i] = comingLine(movie, piece.lyrics[i], colours);
        }
    }

    // Rounds up, so a partial last block still gets a frame: 44,100 samples make 30 frames and
    // 44,101 make 31.
    const int audioFrames = int((audio.size() + kSamplesPerFrame - 1) / kSamplesPerFrame);
    const std::vector<Change> changes = lyricChanges(piece, introFrames);
    // The movie lasts long enough for the whole audio and for the last change to be shown on at
    // least one frame.
    const int frames = std::max(introFrames + audioFrames, changes.back().frame + 1);

    swf::SoundStreamHead stream;
    stream.playback_rate = stream.rate = kSampleRate;
    stream.format = swf::SoundFormat::Adpcm;
    stream.samples_per_block = kSamplesPerFrame;
    movie.stream_head(stream);
    movie.place(stage, kBackgroundDepth);
    // When there is an intro, the title card opens the movie and the heading replaces it at frame
    // introFrames. Otherwise the heading shows from the first frame.
    movie.place(introFrames > 0 ? card : head, introFrames > 0 ? kTitleCardDepth : kHeadingDepth);

    std::size_t nextChange = 0;
    bool lineShown = false, comingShown = false;
    for (int frame = 0; frame < frames; ++frame) {
        if (introFrames > 0 && frame == introFrames) {
            movie.remove(kTitleCardDepth);
            movie.place(head, kHeadingDepth);
        }
        // Change frames strictly increase and all fall before frames, so matching equality handles
        // every change exactly once.
        if (nextChange < changes.size() && changes[nextChange].frame == frame) {
            const Change& change = changes[nextChange++];
            // std::exchange returns whether a line was showing before this change. The old shape
            // is removed only then, and the flag now holds the new state.
            if (std::exchange(lineShown, change.current.has_value()))
                movie.remove(kLineDepth);
            if (change.current)
                movie.place(lines[*change.current], kLineDepth);
            if (std::exchange(comingShown, change.coming.has_value()))
                movie.remove(kComingLineDepth);
            if (change.coming)
                movie.place(coming[*change.coming], kComingLineDepth);
        }
        // Audio starts at frame introFrames, so the sound lines up with the songStart offset used
        // for the lyric changes.
        if (frame >= introFrames && frame < introFrames + audioFrames) {
            const std::size_t from = std::size_t(frame - introFrames) * kSamplesPerFrame;
            std::vector<std::int16_t> block(kSamplesPerFrame, 0);
            // The block starts as zeros, and only the samples that remain are copied in, so the
            // last block is padded with silence.
            std::copy_n(audio.begin() + std::ptrdiff_t(from), std::min<std::size_t>(kSamplesPerFrame, audio.size() - from),
                        block.begin());
            movie.stream_block(swf::encode_adpcm(block, false, kAdpcmBits));
        }
        // After the song, any lyric shapes and the heading give way to the title card, and the
        // stop action holds the movie on this frame.
        if (frame == frames - 1) {
            // The song is over: the title stays until the learner closes the window.
            if (lineShown)
                movie.remove(kLineDepth);
            if (comingShown)
                movie.remove(kComingLineDepth);
            movie.remove(kHeadingDepth);
            movie.place(card, kTitleCardDepth);
            movie.actions(swf::ActionAssembler().stop());
        }
        movie.show_frame();
    }
    return movie;
}

} // namespace songs
