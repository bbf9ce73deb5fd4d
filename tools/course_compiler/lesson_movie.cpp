/*
 * Turns one Lesson into a Flash movie of 800×600 pixels, where each frame is a screen of laid-out
 * content and the learner moves between frames with buttons. LessonWriter first fills an ordered
 * list of Screen records, using a row cursor that starts a new screen whenever a row would pass
 * the bottom of the content area. It then replays that list onto the movie's timeline: it removes
 * the previous screen's things and places the new screen's things at fixed depths, then shows a
 * frame. The same cursor state, the sound cache and the question and stroke counters are shared by
 * every layout step. Because of this, layoutPages has to run after startFrame and before the
 * screens are placed.
 */
#include "tools/course_compiler/lesson_movie.h"

#include "tools/course_compiler/pinyin.h"
#include "tools/course_compiler/stroke_data.h"

#include <QHash>

#include <cmath>

namespace course {
namespace {

// Content cells lie between x 40 and 760 and between y 178 and 468, with 12 px between cells.
// nextCell opens a new screen when a row's bottom would pass kBottom.
constexpr double kLeft = 40, kRight = 760, kTop = 178, kBottom = 468, kGap = 12;
// Each kind of thing sits at a fixed depth, so a later frame can remove or replace it by depth
// alone. Screen things take 100, 101, … in their order on the screen, and navigation buttons take
// 50, 51, ….
constexpr std::uint16_t kHeaderDepth = 2;
constexpr std::uint16_t kWatermarkDepth = 5;
constexpr std::uint16_t kHeadingDepth = 10;
constexpr std::uint16_t kScoreDepth = 12;
constexpr std::uint16_t kContentsDepth = 39;
constexpr std::uint16_t kPreviousDepth = 40;
constexpr std::uint16_t kNextDepth = 41;
constexpr std::uint16_t kNavigationDepth = 50; // and up
constexpr std::uint16_t kContentDepth = 100;   // and up, one per thing on a screen
constexpr int kFramesPerStroke = 12;           // half a second at 24 frames a second
// In pagedMovie, frames 0 and 1 hold the watermark and the screens start at frame 2. The
// "Contenido" button and the contents entries jump relative to this number.
constexpr int kFirstScreenFrame = 2;           // where the program starts a module (0-based)
// Each contents screen holds a grid of 3 × 6 = 18 page buttons, filled column by column.
constexpr int kContentsColumns = 3, kContentsRows = 6;

// These instance and variable names tie the placed clips to answerCode's targets, so the names
// used at placement and in the action code must stay identical.
const char* const kScoreClip = "aciertos";
const char* const kFeedbackClip = "respuesta";
const char* const kScoreVariable = "/:puntos";

// Returns a copy of the colour with only its alpha replaced; for example, alpha 70 gives a faint
// tint.
swf::Rgba withAlpha(swf::Rgba c, std::uint8_t a)
{
    c.a = a;
    return c;
}

// One character to place on a screen. An empty name leaves the instance unnamed; a non-empty name
// lets action code address it as "/name".
struct Placed {
    std::uint16_t character = 0;
    QString name;
};

// One frame of the movie: a page, or the part of a page that fits on the stage.
struct Screen {
    QString title;
    std::vector<Placed> things;
    // Stays -1 on ordinary screens; pagedMovie uses this index to pick the score clip.
    int exercise = -1; // the exercise a question screen belongs to
    // Stays -1 on contents screens, which belong to no source page.
    int page = -1;     // the source page it shows
};

// Lines of `text` no wider than `width`, broken between words (or between characters where
// a word alone is wider).
std::vector<QString> wrap(const QString& text, const TextStyle& style, double width)
{
    // Greedy filling: a word joins the current line while the joined text fits. A word is also
    // accepted when the line is empty, so a word wider than `width` stands alone on an over-wide
    // line. Splitting on single spaces turns doubled spaces into empty words, and empty text gives
    // one empty line. Example: if "a b" fits and "a b c" does not, the result is "a b", "c".
    std::vector<QString> lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (textWidth(candidate, style) <= width || line.isEmpty()) {
            line = candidate;
            continue;
        }
        lines.push_back(line);
        line = word;
    }
    lines.push_back(line);
    return lines;
}

// A 24 px accent disc with a white triangle pointing right, drawn centred on `centre`.
void addSpeaker(swf::ShapeBuilder& shape, QPointF centre, swf::Rgba color)
{
    shape.fill(color).circle(centre.x(), centre.y(), 12);
    shape.fill({255, 255, 255}).polygon({{centre.x() - 4, centre.y() - 6}, {centre.x() + 7, centre.y()},
                                         {centre.x() - 4, centre.y() + 6}});
}

// Builds exactly one movie: indexMovie and pagedMovie move m_movie out, so only one of them may be
// called, and only once.
class LessonWriter {
public:
    // Flash version 6 and an 800×600 stage; the frame rate comes from the lesson.
    LessonWriter(const Lesson& lesson, CourseData& data)
        : m_lesson(lesson), m_data(data),
          m_movie({.version = 6, .width = 800, .height = 600, .frame_rate = lesson.frameRate})
    {
    }

    // Makes the single-screen main index. The header, the navigation and the only screen share
    // frame 0, and then the watermark fades in over frames 0 to 24 before the movie stops.
    swf::MovieBuilder indexMovie()
    {
        constexpr int kFadeFrames = 24;
        placeBackground(m_movie, 800, 600, m_lesson.palette.background);
        startFrame();
        const std::uint16_t watermark = defineWatermark();
        layoutPages();
        // Any layout that overflowed into a continuation screen is rejected; the error points at
        // the last page.
        if (m_screens.size() != 1)
            throw SourceError(m_lesson.pages.back().place, QStringLiteral("el índice es una sola pantalla: no cabe"));
        placeScreen(m_screens.front());
        for (int frame = 0; frame <= kFadeFrames; ++frame) {
            swf::ColorTransform fade;
            // Alpha grows linearly with the frame, so frame 12 gives 0.5 and frame 24 gives full
            // opacity.
            fade.a_mult = std::min(1.0, frame / double(kFadeFrames));
            swf::PlaceOptions options{.depth = kWatermarkDepth, .color_transform = fade};
            // Only frame 0 places the character; later frames change the colour transform of
            // whatever is already at that depth.
            if (frame == 0)
                options.character = watermark;
            m_movie.place(options);
            if (frame == kFadeFrames)
                m_movie.actions(swf::ActionAssembler().stop());
            m_movie.show_frame();
        }
        return std::move(m_movie);
    }

    swf::MovieBuilder pagedMovie()
    {
        // Frames 0 and 1 show the header, the navigation and the watermark. The watermark is
        // removed as frame 2 begins, which is kFirstScreenFrame.
        placeBackground(m_movie, 800, 600, m_lesson.palette.background);
        startFrame();
        m_movie.place(defineWatermark(), kWatermarkDepth);
        m_movie.show_frame();
        m_movie.show_frame();
        m_movie.remove(kWatermarkDepth);

        layoutPages();
        // addContents runs after layoutPages because it indexes the laid-out screens, and before
        // the frames are written because it prepends screens.
        addContents();
        const Palette& palette = m_lesson.palette;
        const std::uint16_t previous = defineButton(
            m_movie, {QStringLiteral("◀ Anterior"), QRectF(560, 476, 108, 38), swf::ActionAssembler().prev_frame()},
            palette, {.pixelSize = 17});
        const std::uint16_t next = defineButton(
            m_movie, {QStringLiteral("Siguiente ▶"), QRectF(680, 476, 108, 38), swf::ActionAssembler().next_frame()},
            palette, {.pixelSize = 17});
        swf::ActionAssembler toContents;
        toContents.goto_frame(kFirstScreenFrame);
        const std::uint16_t contents = defineButton(
            m_movie, {QStringLiteral("Contenido"), QRectF(440, 476, 108, 38), toContents}, palette, {.pixelSize = 17});

        // One score clip per exercise page, in page order, so scores[n] matches the exercise
        // number that layoutPages assigns.
        std::vector<std::uint16_t> scores;
        for (const Page& page : m_lesson.pages) {
            if (page.exercise)
                scores.push_back(defineScore(int(page.questions.size())));
        }

        // Each pass turns one Screen into one frame, changing only what differs from the screen
        // before, because placed characters persist from frame to frame.
        const Screen* shown = nullptr;
        for (std::size_t i = 0; i < m_screens.size(); ++i) {
            const Screen& screen = m_screens[i];
            if (shown) {
                removeScreen(*shown);
                // The score clip leaves when the learner moves out of an exercise. It is placed
                // again on entering another exercise, so that exercise gets its own clip.
                if (shown->exercise >= 0 && shown->exercise != screen.exercise)
                    m_movie.remove(kScoreDepth);
            }
            if (screen.exercise >= 0 && (!shown || shown->exercise != screen.exercise))
                m_movie.place({.depth = kScoreDepth, .character = scores[std::size_t(screen.exercise)],
                               .name = std::string(kScoreClip)});
            // Previous and Contents appear from the second screen on and then stay. On the first
            // screen, the previous frame would be a watermark frame.
            if (i == 1) {
                m_movie.place(previous, kPreviousDepth);
                m_movie.place(contents, kContentsDepth);
            }
            // Next appears on the first screen when there is more than one screen, and is taken
            // away again on the last screen.
            if (i == 0 && m_screens.size() > 1)
                m_movie.place(next, kNextDepth);
            if (i + 1 == m_screens.size() && i > 0)
                m_movie.remove(kNextDepth);
            placeScreen(screen);
            // Every screen frame stops, so frames change only through the buttons.
            m_movie.actions(swf::ActionAssembler().stop());
            m_movie.show_frame();
            shown = &screen;
        }
        return std::move(m_movie);
    }

private:
    // ---- The frame every module opens with: commands, header, navigation.

    void startFrame()
    {
        swf::ActionAssembler code;
        // The lesson's start commands run as frame 0's actions, sent to the host program through
        // fscommand.
        for (const Command& c : m_lesson.startCommands)
            code.fscommand(c.name.toStdString(), c.args.toStdString());
        m_movie.actions(code);
        m_movie.place(defineHeader(), kHeaderDepth);
        constexpr int kSlots = 5;
        // Navigation buttons sit on a bar at y 540, 146 px apart (132 px wide plus a 14 px gap),
        // at depth 50 + i.
        for (std::size_t i = 0; i < m_lesson.navigation.size(); ++i) {
            const auto& [caption, command] = m_lesson.navigation[i];
            // The main index puts its last button (leaving) at the far end of the bar.
            int slot = int(i);
            // When there are fewer than five entries, the last one moves to slot 4. With three
            // entries the slots are 0, 1 and 4, so x is 40, 186 and 624.
            if (m_lesson.navigation.size() < std::size_t(kSlots) && i + 1 == m_lesson.navigation.size())
                slot = kSlots - 1;
            swf::ActionAssembler code;
            code.fscommand(command.name.toStdString(), command.args.toStdString());
            const std::uint16_t button = defineButton(
                m_movie, {caption, QRectF(40.0 + slot * 146, 540, 132, 38), code}, m_lesson.palette, {.pixelSize = 19});
            m_movie.place(button, static_cast<std::uint16_t>(kNavigationDepth + i));
        }
    }

    // A 100 px panel with a 4 px accent rule under it. The title starts 24 px after the measured
    // width of the large hanzi, so a longer hanzi pushes the title right.
    std::uint16_t defineHeader()
    {
        const Palette& p = m_lesson.palette;
        swf::ShapeBuilder header;
        header.fill(p.panel).rect(0, 0, 800, 100);
        header.fill(p.accent).rect(0, 100, 800, 4);
        const TextStyle hanzi{.pixelSize = 56, .color = p.accent};
        addText(header, m_lesson.hanzi, hanzi, QPointF(40, 72));
        const double titleX = 40 + textWidth(m_lesson.hanzi, hanzi) + 24;
        addText(header, m_lesson.title, {.pixelSize = 30, .color = p.text, .bold = true}, QPointF(titleX, 64));
        addText(header, QStringLiteral("Lumavo · 中文课程"), {.pixelSize = 14, .color = p.text, .align = Align::Right},
                QPointF(770, 30));
        return m_movie.shape(header);
    }

    std::uint16_t defineWatermark()
    {
        swf::ShapeBuilder shape;
        // The lesson's hanzi at 220 px, centred at (400, 400), in the accent colour at alpha 70 of
        // 255.
        addText(shape, m_lesson.hanzi, {.pixelSize = 220, .color = withAlpha(m_lesson.palette.accent, 70), .align = Align::Center},
                QPointF(400, 400));
        return m_movie.shape(shape);
    }

    // ---- Screens

    void placeScreen(const Screen& screen)
    {
        // A fresh heading shape is defined each time a screen is placed, at the one heading depth
        // that removeScreen clears.
        swf::ShapeBuilder heading;
        addText(heading, screen.title, {.pixelSize = 28, .color = m_lesson.palette.accent, .bold = true},
                QPointF(40, 150));
        m_movie.place(m_movie.shape(heading), kHeadingDepth);
        for (std::size_t i = 0; i < screen.things.size(); ++i) {
            swf::PlaceOptions options{.depth = static_cast<std::uint16_t>(kContentDepth + i),
                                      .character = screen.things[i].character};
            // Named things are the stroke sprites and the feedback clip, which button actions
            // target by name.
            if (!screen.things[i].name.isEmpty())
                options.name = screen.things[i].name.toStdString();
            m_movie.place(options);
        }
    }

    // Must mirror placeScreen's depths exactly, or stale characters stay on the next frame.
    void removeScreen(const Screen& screen)
    {
        m_movie.remove(kHeadingDepth);
        for (std::size_t i = 0; i < screen.things.size(); ++i)
            m_movie.remove(static_cast<std::uint16_t>(kContentDepth + i));
    }

    void newScreen(const QString& title, int page)
    {
        // Resetting m_rowKind to -1 makes the next nextCell call start a fresh row at kTop,
        // whatever the old column count was.
        m_screens.push_back({title, {}, -1, page});
        m_rowTop = m_rowBottom = kTop;
        m_rowKind = -1;
        ++count().screens;
    }

    // The top left corner of the next cell of a row of `columns` cells of `height`; a new
    // row, and a new screen when the row does not fit.
    QPointF nextCell(int kind, int columns, double height)
    {
        // A new row starts when the kind of thing changes or the row is full. The first row on a
        // screen goes at kTop and each later one 12 px below the previous row's bottom.
        if (kind != m_rowKind || m_column >= columns) {
            const double top = m_rowKind < 0 ? kTop : m_rowBottom + kGap;
            // Example with cards 54 px high: rows start at 178, 244, 310 and 376. The next row
            // would start at 442 and end at 496, which is past 468, so a new screen opens.
            if (top + height > kBottom) {
                const Screen& last = m_screens.back();
                // A continuation screen keeps its page and gets the " (sigue)" suffix once, not
                // repeatedly. layoutExercise tests for this suffix.
                newScreen(last.title.endsWith(QLatin1String(" (sigue)")) ? last.title
                                                                          : last.title + QStringLiteral(" (sigue)"),
                          last.page);
                // The retry runs on the fresh screen, where m_rowKind is -1, so the row starts at
                // kTop.
                return nextCell(kind, columns, height);
            }
            m_rowTop = top;
            m_rowBottom = top + height;
            m_rowKind = kind;
            m_column = 0;
        }
        const double width = cellWidth(columns);
        return {kLeft + m_column++ * (width + kGap), m_rowTop};
    }

    // Splits 720 px among `columns` cells with 12 px gaps. Two columns give 354 px, five give
    // 134.4 px and ten give 61.2 px.
    static double cellWidth(int columns) { return (kRight - kLeft - (columns - 1) * kGap) / columns; }

    // Adds to whichever screen is current, which is the newest one that newScreen or nextCell
    // opened.
    void add(std::uint16_t character, const QString& name = {})
    {
        m_screens.back().things.push_back({character, name});
    }

    // Requires m_data.counts to point at a counts record.
    CourseCounts& count() { return *m_data.counts; }

    // ---- Sounds, each defined once per movie

    std::uint16_t defineSound(const QString& key, const SpokenSound& spoken)
    {
        // Cached by key, so repeated words or syllables in one movie share one sound character.
        auto known = m_sounds.constFind(key);
        if (known != m_sounds.constEnd())
            return *known;
        swf::SoundData data;
        data.format = swf::SoundFormat::Mp3;
        // The sound is declared as 22050 Hz, 16-bit, mono MP3, and the frames are appended in
        // order.
        data.rate = 22050;
        data.sixteen_bit = true;
        data.stereo = false;
        data.data = {0, 0}; // no samples to skip at the start
        for (const swf::Mp3Frame& frame : spoken.frames) {
            // The total sample count is summed over all frames.
            data.sample_count += frame.samples;
            data.data.insert(data.data.end(), frame.bytes.begin(), frame.bytes.end());
        }
        const std::uint16_t id = m_movie.sound(data);
        (spoken.origin == VoiceOrigin::Recording ? count().recorded : count().joined)++;
        m_sounds.insert(key, id);
        return id;
    }

    std::uint16_t sound(const Voice& voice, const SourcePlace& place)
    {
        // A voice with a syllable is keyed by that syllable (for example "ma3"). Otherwise it is
        // keyed by "hanzi|pinyin", so the same word on two cards reuses one sound.
        const QString key = voice.syllable.isEmpty() ? voice.hanzi + QLatin1Char('|') + voice.pinyin : voice.syllable;
        if (m_sounds.contains(key))
            return m_sounds.value(key);
        return defineSound(key, m_data.voice->speak(voice, place));
    }

    // ---- Items

    void layoutPages()
    {
        // Exercise pages are numbered 0, 1, … in page order, which is the same order pagedMovie
        // uses when it defines the score clips.
        int exercise = 0;
        for (std::size_t p = 0; p < m_lesson.pages.size(); ++p) {
            const Page& page = m_lesson.pages[p];
            if (page.exercise) {
                layoutExercise(page, int(p), exercise++);
                continue;
            }
            // Every other page opens exactly one screen, and nextCell may add continuation screens
            // to it.
            newScreen(page.title, int(p));
            for (const Item& item : page.items)
                layoutItem(item);
        }
    }

    void layoutItem(const Item& item)
    {
        switch (item.kind) {
        case Item::Kind::Text:
            return layoutText(item.text);
        case Item::Kind::Word:
            ++count().words;
            // Word cards take two columns and are 54 px high; phrase cards take the full width and
            // are 56 px high.
            return layoutCard(item, 2, 54);
        case Item::Kind::Phrase:
            ++count().phrases;
            return layoutCard(item, 1, 56);
        case Item::Kind::Syllables:
            return layoutSyllables(item);
        case Item::Kind::Tones:
            return layoutTones(item);
        case Item::Kind::Strokes:
            ++count().characters;
            return layoutStrokes(item);
        case Item::Kind::Button:
            return layoutButton(item);
        }
    }

    void layoutText(const QString& text)
    {
        const TextStyle style{.pixelSize = 20, .color = m_lesson.palette.text};
        // Each wrapped line is its own 22 px row. With the 12 px gap, lines sit 34 px apart.
        for (const QString& line : wrap(text, style, kRight - kLeft)) {
            const QPointF at = nextCell(int(Item::Kind::Text), 1, 22);
            // An empty line still takes its row, which leaves a blank gap, but no shape is defined
            // for it.
            if (line.isEmpty())
                continue;
            swf::ShapeBuilder shape;
            addText(shape, line, style, at + QPointF(0, 18));
            add(m_movie.shape(shape));
        }
    }

    // Rejects the source with the offending text quoted, instead of letting it overflow its box.
    [[noreturn]] static void tooWide(const SourcePlace& place, const QString& what)
    {
        throw SourceError(place, QStringLiteral("«%1» no cabe en su sitio; acórtelo").arg(what));
    }

    void layoutCard(const Item& item, int columns, double height)
    {
        const Palette& p = m_lesson.palette;
        const QPointF at = nextCell(int(item.kind), columns, height);
        const QRectF box(at, QSizeF(cellWidth(columns), height));
        const TextStyle hanzi{.pixelSize = 26, .color = p.text};
        const TextStyle pinyin{.pixelSize = 18, .color = lighter(p.accent, 60)};
        const TextStyle spanish{.pixelSize = 16, .color = p.text};
        // Text starts 42 px in, clear of the speaker disc centred 20 px in. A 6 px right margin is
        // kept free.
        const double textLeft = box.left() + 42;
        const double hanziWidth = textWidth(item.hanzi, hanzi);
        if (textLeft + hanziWidth + 12 + textWidth(item.pinyin, pinyin) > box.right() - 6)
            tooWide(item.place, item.hanzi + QLatin1Char(' ') + item.pinyin);
        if (textLeft + textWidth(item.spanish, spanish) > box.right() - 6)
            tooWide(item.place, item.spanish);

        swf::ShapeBuilder content;
        addSpeaker(content, QPointF(box.left() + 20, box.center().y()), p.accent);
        addText(content, item.hanzi, hanzi, QPointF(textLeft, box.top() + 27));
        addText(content, item.pinyin, pinyin, QPointF(textLeft + hanziWidth + 12, box.top() + 26));
        addText(content, item.spanish, spanish, QPointF(textLeft, box.top() + height - 9));
        // The card sounds on press through defineCardButton, and its release action is empty.
        const std::uint16_t soundId = sound({item.hanzi, item.pinyin, {}}, item.place);
        const std::uint16_t button =
            defineCardButton(m_movie, box, p.panel, content, swf::ActionAssembler(), soundId);
        add(button);
        // When a card list is supplied, each card's button, sound and texts are also recorded with
        // the lesson name.
        if (m_data.cards)
            m_data.cards->push_back({m_lesson.name, button, soundId, item.hanzi, item.pinyin, item.spanish});
    }

    void layoutSyllables(const Item& item)
    {
        const Palette& p = m_lesson.palette;
        constexpr int kColumns = 10;
        for (const QString& written : item.syllables) {
            const QPointF at = nextCell(int(item.kind), kColumns, 34);
            const QRectF box(at, QSizeF(cellWidth(kColumns), 34));
            // A trailing digit selects the tone mark: "ma3" becomes base "ma" with tone 3. Without
            // a digit the tone passed is 0.
            const bool oneTone = written.back().isDigit();
            const QString base = oneTone ? written.chopped(1) : written;
            const QString label = markedSyllable(base, oneTone ? written.back().digitValue() : 0);
            swf::ShapeBuilder content;
            addText(content, label, {.pixelSize = 18, .color = p.text, .align = Align::Center},
                    QPointF(box.center().x(), box.top() + 23));
            // The "tonos:" prefix keeps these sounds apart from the word-keyed sounds in the
            // shared cache.
            const QString key = QStringLiteral("tonos:") + written;
            // QHash::value returns 0 for a missing key, so 0 here means the sound is not yet
            // defined.
            std::uint16_t soundId = m_sounds.value(key);
            if (!soundId)
                soundId = defineSound(key, m_data.voice->syllables(written, item.place));
            add(defineCardButton(m_movie, box, p.panel, content, swf::ActionAssembler(), soundId));
        }
    }

    void layoutTones(const Item& item)
    {
        const Palette& p = m_lesson.palette;
        // Pitch from 1 (low) to 5 (high) along each tone, as the tones are usually drawn.
        static const std::vector<std::vector<QPointF>> contours = {
            {{0, 5}, {1, 5}}, {{0, 3}, {1, 5}}, {{0, 2}, {0.4, 1.6}, {1, 4}}, {{0, 5}, {1, 1}}, {{0.35, 2.6}, {0.65, 2.4}},
        };
        static const char* const names[] = {"1.er tono", "2.º tono", "3.er tono", "4.º tono", "tono neutro"};
        static const char* const hanzi[] = {"妈", "麻", "马", "骂", "吗"};
        static const char* const meaning[] = {"madre", "cáñamo", "caballo", "regañar", "¿…?"};
        // The five tones fill one row of five cells, each 176 px high. Each cell holds a pitch
        // scale 76 px tall with a guide line at every level.
        for (int tone = 0; tone < 5; ++tone) {
            const QPointF at = nextCell(int(item.kind), 5, 176);
            const QRectF box(at, QSizeF(cellWidth(5), 176));
            const QRectF scale(box.left() + 16, box.top() + 12, box.width() - 32, 76);
            swf::ShapeBuilder content;
            content.no_fill().line(1, withAlpha(p.text, 90));
            for (int level = 1; level <= 5; ++level) {
                // Level 1 is at the bottom and level 5 at the top; level 3 lies 38 px above the
                // bottom.
                const double y = scale.bottom() - (level - 1) * scale.height() / 4;
                content.move_to(scale.left(), y).line_to(scale.right(), y);
            }
            content.line(5, p.accent);
            auto point = [&](QPointF c) {
                return QPointF(scale.left() + c.x() * scale.width(), scale.bottom() - (c.y() - 1) * scale.height() / 4);
            };
            const auto& contour = contours[std::size_t(tone)];
            const QPointF start = point(contour.front());
            content.move_to(start.x(), start.y());
            // The third tone's three-point contour is drawn as a quadratic curve, and the other
            // contours are straight lines.
            if (contour.size() == 3) {
                // Through the middle point: the control point that puts the curve's middle there.
                const QPointF mid = point(contour[1]), end = point(contour[2]);
                // A quadratic's point at t = ½ is (start + 2·control + end)/4. Solving for the
                // control point with that point set to mid gives 2·mid − (start + end)/2.
                const QPointF control = mid * 2 - (start + end) / 2;
                content.curve_to(control.x(), control.y(), end.x(), end.y());
            } else {
                const QPointF end = point(contour.back());
                content.line_to(end.x(), end.y());
            }
            // The line style is switched off so that the glyphs added next are not outlined.
            content.no_line();
            const QString syllable = markedSyllable(QStringLiteral("ma"), tone < 4 ? tone + 1 : 0);
            addText(content, QString::fromUtf8(hanzi[tone]) + QLatin1Char(' ') + syllable,
                    {.pixelSize = 24, .color = p.text, .align = Align::Center}, QPointF(box.center().x(), box.top() + 118));
            addText(content, QString::fromUtf8(names[tone]), {.pixelSize = 15, .color = lighter(p.accent, 60), .align = Align::Center},
                    QPointF(box.center().x(), box.top() + 142));
            addText(content, QString::fromUtf8(meaning[tone]), {.pixelSize = 15, .color = p.text, .align = Align::Center},
                    QPointF(box.center().x(), box.top() + 164));
            // The first four tones are voiced by syllable ("ma1"…"ma4"); the neutral tone by hanzi
            // and pinyin.
            const Voice voice = tone < 4 ? Voice{{}, {}, QStringLiteral("ma%1").arg(tone + 1)}
                                         : Voice{QStringLiteral("吗"), QStringLiteral("ma"), {}};
            add(defineCardButton(m_movie, box, p.panel, content, swf::ActionAssembler(), sound(voice, item.place)));
        }
    }

    void layoutStrokes(const Item& item)
    {
        const Palette& p = m_lesson.palette;
        const auto order = readStrokeOrder(m_data.strokes, item.hanzi);
        // A character without stroke data stops the build with a source error.
        if (!order)
            throw SourceError(item.place, QStringLiteral("no hay datos de trazos de «%1»").arg(item.hanzi));
        const QPointF at = nextCell(int(item.kind), 4, 210);
        const QRectF cell(at, QSizeF(cellWidth(4), 210));
        // A 150 px practice square, centred horizontally in a cell 210 px high, leaves room for
        // two text lines below.
        const QRectF box(cell.center().x() - 75, cell.top() + 4, 150, 150);

        // The sprite: the practice square and the whole character in grey, then one stroke
        // after another, the newest in the accent colour.
        swf::SpriteBuilder sprite;
        swf::ShapeBuilder square;
        square.fill({255, 253, 245}).rect(box.left(), box.top(), box.width(), box.height());
        square.no_fill().line(1, {200, 80, 60, 110});
        square.move_to(box.left(), box.center().y()).line_to(box.right(), box.center().y());
        square.move_to(box.center().x(), box.top()).line_to(box.center().x(), box.bottom());
        square.move_to(box.left(), box.top()).line_to(box.right(), box.bottom());
        square.move_to(box.right(), box.top()).line_to(box.left(), box.bottom());
        // Every stroke path is checked here. The later addStroke calls use the same paths and are
        // not checked again.
        for (const QString& path : order->paths) {
            square.fill({218, 214, 204}).no_line();
            if (!addStroke(square, path, box))
                throw SourceError(item.place, QStringLiteral("los datos de trazos de «%1» están dañados").arg(item.hanzi));
        }
        sprite.place(m_movie.shape(square), 1);
        std::vector<std::uint16_t> ink;
        // For each stroke, 12 frames pass, the previous stroke turns dark ink at its depth, and
        // the new stroke appears in accent at depth 10 + s. With 3 strokes they appear at frames
        // 12, 24 and 36, and at frame 48 the last turns dark and the sprite stops, for 49 frames
        // in all.
        for (std::size_t s = 0; s < order->paths.size(); ++s) {
            swf::ShapeBuilder current, done;
            current.fill(p.accent);
            done.fill({30, 30, 30});
            addStroke(current, order->paths[s], box);
            addStroke(done, order->paths[s], box);
            const std::uint16_t currentId = m_movie.shape(current);
            ink.push_back(m_movie.shape(done));
            for (int f = 0; f < kFramesPerStroke; ++f)
                sprite.show_frame();
            if (s > 0)
                sprite.place({.depth = std::uint16_t(10 + s - 1), .character = ink[s - 1], .replace = true});
            sprite.place(currentId, std::uint16_t(10 + s));
        }
        for (int f = 0; f < kFramesPerStroke; ++f)
            sprite.show_frame();
        sprite.place({.depth = std::uint16_t(10 + ink.size() - 1), .character = ink.back(), .replace = true});
        sprite.actions(swf::ActionAssembler().stop());
        sprite.show_frame();
        // The counter makes each stroke sprite's name unique in the movie, so the button's action
        // restarts its own sprite.
        const QString name = QStringLiteral("trazos%1").arg(m_strokeClips++);
        add(m_movie.sprite(sprite), name);

        // Under it the reading; a click on the square draws it again and says it.
        swf::ShapeBuilder labels;
        // A fully transparent fill over the square makes the button's hit area cover the square as
        // well as the text.
        labels.fill({0, 0, 0, 0}).rect(box.left(), box.top(), box.width(), box.height());
        addText(labels, item.pinyin, {.pixelSize = 22, .color = lighter(p.accent, 60), .align = Align::Center},
                QPointF(cell.center().x(), box.bottom() + 25));
        addText(labels, item.spanish, {.pixelSize = 15, .color = p.text, .align = Align::Center},
                QPointF(cell.center().x(), box.bottom() + 47));
        if (textWidth(item.spanish, {.pixelSize = 15}) > cell.width())
            tooWide(item.place, item.spanish);
        swf::ActionAssembler again;
        // Sends the named sprite back to frame 0 and plays it, then restores the target so that
        // later actions run on the main timeline.
        again.set_target(QStringLiteral("/%1").arg(name).toStdString()).goto_frame(0).play().set_target("");
        swf::ButtonBuilder button;
        const std::uint16_t face = m_movie.shape(labels);
        // One shape serves as all four button states, so the button does not change look under the
        // pointer.
        button.state(swf::ButtonRecord::Up | swf::ButtonRecord::Over | swf::ButtonRecord::Down | swf::ButtonRecord::HitTest,
                     face);
        button.on(swf::OverDownToOverUp, again);
        const std::uint16_t buttonId = m_movie.button(button);
        swf::DefineButtonSound sounds;
        // The third sound slot of a SWF button is its press transition. SyncNoMultiple keeps a
        // sound that is already playing from starting again.
        sounds.sound[2] = sound({item.hanzi, item.pinyin, {}}, item.place);
        sounds.info[2].sync_no_multiple = true;
        m_movie.button_sound(buttonId, sounds);
        add(buttonId);
    }

    void layoutButton(const Item& item)
    {
        const int columns = m_lesson.buttonColumns;
        // A single column of buttons is 44 px high and 460 px wide, starting at x 170.
        // Multi-column buttons are 42 px high and take their cell's width.
        const double height = columns == 1 ? 44 : 42;
        const QPointF at = nextCell(int(item.kind), columns, height);
        QRectF box(at, QSizeF(cellWidth(columns), height));
        if (columns == 1) // a single column of buttons stands in the middle of the stage
            box = QRectF(400 - 230, at.y(), 460, height);
        swf::ActionAssembler code;
        code.fscommand(item.command.name.toStdString(), item.command.args.toStdString());
        // The caption must leave 8 px of padding on each side.
        if (textWidth(item.text, {.pixelSize = 19}) > box.width() - 16)
            tooWide(item.place, item.text);
        add(defineButton(m_movie, {item.text, box, code}, m_lesson.palette, {.pixelSize = 19}));
    }

    // ---- Contents: a screen of buttons to every page of a long module

    void addContents()
    {
        // Only modules of four or more pages get contents screens.
        if (m_lesson.pages.size() < 4)
            return;
        std::vector<std::pair<QString, int>> entries; // title, screen
        int lastPage = -1;
        // One entry per source page: continuation screens and the other questions of an exercise
        // share their page and are skipped.
        for (std::size_t s = 0; s < m_screens.size(); ++s) {
            if (m_screens[s].page != lastPage)
                entries.emplace_back(m_lesson.pages[std::size_t(m_screens[s].page)].title, int(s));
            lastPage = m_screens[s].page;
        }
        const int perScreen = kContentsColumns * kContentsRows;
        // Rounds up, so 20 entries need 2 contents screens.
        const int contentsScreens = (int(entries.size()) + perScreen - 1) / perScreen;
        std::vector<Screen> contents;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (e % std::size_t(perScreen) == 0)
                contents.push_back({QStringLiteral("Contenido"), {}, -1, -1});
            // Column-major order: within a contents screen, entry 6 goes to column 1, row 0, and
            // entry 19 is entry 1 of the second screen.
            const int column = int(e % perScreen) / kContentsRows, row = int(e % perScreen) % kContentsRows;
            const double width = cellWidth(kContentsColumns);
            const QRectF box(kLeft + column * (width + kGap), kTop + row * 48, width, 38);
            QString caption = entries[e].first;
            const TextStyle style{.pixelSize = 15};
            // Each pass drops two characters and adds an ellipsis, a net loss of one, until the
            // caption fits or is down to 4 characters.
            while (textWidth(caption, style) > width - 14 && caption.size() > 4)
                caption = caption.left(caption.size() - 2) + QStringLiteral("…");
            swf::ActionAssembler go;
            // Screen indexes were taken before the contents screens are prepended, hence the
            // offset. With one contents screen, the page at screen 0 is at frame 3.
            go.goto_frame(std::uint16_t(kFirstScreenFrame + contentsScreens + entries[e].second));
            contents.back().things.push_back(
                {defineButton(m_movie, {caption, box, go}, m_lesson.palette, style), {}});
        }
        // These screens bypass newScreen, so they are counted here.
        count().screens += contentsScreens;
        m_screens.insert(m_screens.begin(), contents.begin(), contents.end());
    }

    // ---- Exercises

    std::uint16_t defineScore(int questions)
    {
        swf::SpriteBuilder sprite;
        // Frame r shows r right answers out of `questions`, so the clip can be sent to the frame
        // of the running total.
        for (int right = 0; right <= questions; ++right) {
            swf::ShapeBuilder shape;
            addText(shape, QStringLiteral("Aciertos: %1 de %2").arg(right).arg(questions),
                    {.pixelSize = 20, .color = lighter(m_lesson.palette.accent, 60), .bold = true, .align = Align::Right},
                    QPointF(kRight, 150));
            if (right > 0)
                sprite.remove(1);
            sprite.place(m_movie.shape(shape), 1);
            // The clip stops on "0 of N" until answerCode moves it.
            if (right == 0)
                sprite.actions(swf::ActionAssembler().stop());
            sprite.show_frame();
        }
        return m_movie.sprite(sprite);
    }

    std::uint16_t defineFeedback(const Question& question)
    {
        swf::SpriteBuilder sprite;
        // Frame 0 is empty and stopped. Frame 1 says the answer is right, and frame 2 says it is
        // wrong and gives the correct choice.
        sprite.actions(swf::ActionAssembler().stop());
        sprite.show_frame();
        const QString answer = question.choices[question.answer];
        const std::pair<QString, swf::Rgba> verdicts[] = {
            {QStringLiteral("¡Correcto! 对了！"), {120, 220, 120}},
            {QStringLiteral("No es correcto. La respuesta es: %1").arg(answer), {255, 140, 120}},
        };
        for (const auto& [text, color] : verdicts) {
            swf::ShapeBuilder shape;
            addText(shape, text, {.pixelSize = 22, .color = color, .bold = true}, QPointF(kLeft, 452));
            sprite.place(m_movie.shape(shape), 1);
            sprite.show_frame();
            // Each verdict is removed as the next frame begins, so every frame shows only its own
            // text.
            sprite.remove(1);
        }
        return m_movie.sprite(sprite);
    }

    swf::ActionAssembler answerCode(int question, bool right)
    {
        // The flag is numbered by the movie-wide question number, so each question in the movie
        // has its own flag.
        const std::string answered = QStringLiteral("/:hecha%1").arg(question).toStdString();
        swf::ActionAssembler code;
        // The verdict is shown on every click, before the first-answer check. A repeated or later
        // click still shows right or wrong.
        code.set_target(std::string("/") + kFeedbackClip).goto_frame(right ? 1 : 2).set_target("");
        // Only the first answer to a question counts.
        const auto done = code.new_label();
        code.push(answered).get_variable().if_true(done);
        code.push({answered, 1}).set_variable();
        if (right) {
            // Adds one to the score variable, then sends the score clip to the frame numbered by
            // the new score plus one.
            code.push({kScoreVariable, kScoreVariable}).get_variable().push(1).op(swf::ActionCode::Add).set_variable();
            code.set_target(std::string("/") + kScoreClip)
                .push(kScoreVariable)
                .get_variable()
                .push(1)
                .op(swf::ActionCode::Add)
                .goto_frame2(false)
                .set_target("");
        }
        code.bind(done);
        return code;
    }

    void layoutExercise(const Page& page, int pageIndex, int exercise)
    {
        ++count().exercises;
        const Palette& p = m_lesson.palette;
        // Each question gets its own screen, titled "page title · n/total".
        const int total = int(page.questions.size());
        for (int q = 0; q < total; ++q) {
            const Question& question = page.questions[std::size_t(q)];
            ++count().questions;
            const int number = m_questions++;
            newScreen(QStringLiteral("%1 · %2/%3").arg(page.title).arg(q + 1).arg(total), pageIndex);
            // Set after newScreen, which leaves exercise at -1.
            m_screens.back().exercise = exercise;
            layoutText(question.prompt);
            if (!question.voice.empty()) {
                // Kinds 1000 and 1001 differ from each other and from the item kinds, so the
                // listen button and the choices each start their own row.
                const QPointF at = nextCell(1000, 1, 44);
                swf::ShapeBuilder content;
                addSpeaker(content, at + QPointF(24, 22), p.accent);
                addText(content, QStringLiteral("Escuchar"), {.pixelSize = 19, .color = p.text}, at + QPointF(46, 29));
                add(defineCardButton(m_movie, QRectF(at, QSizeF(180, 44)), p.panel, content, swf::ActionAssembler(),
                                     sound(question.voice, question.place)));
            }
            for (int c = 0; c < question.choices.size(); ++c) {
                const QPointF at = nextCell(1001, 2, 46);
                const QRectF box(at, QSizeF(cellWidth(2), 46));
                const TextStyle style{.pixelSize = 22};
                if (textWidth(question.choices[c], style) > box.width() - 16)
                    tooWide(question.place, question.choices[c]);
                add(defineButton(m_movie, {question.choices[c], box, answerCode(number, c == question.answer)}, p, style));
            }
            // The check relies on nextCell's suffix: any overflow while the prompt, listen button
            // or choices are laid out rejects the question.
            if (m_screens.back().title.endsWith(QLatin1String(" (sigue)")))
                throw SourceError(question.place, QStringLiteral("la pregunta no cabe en una página; acórtela"));
            // Added last, under the name that answerCode targets. Only one question screen is
            // shown at a time, so "/respuesta" is that screen's clip.
            add(defineFeedback(question), QString::fromLatin1(kFeedbackClip));
        }
    }

    // Both references must outlive the writer.
    const Lesson& m_lesson;
    CourseData& m_data;
    swf::MovieBuilder m_movie;
    std::vector<Screen> m_screens;
    // Sound cache, from key to character id, shared by defineSound, sound and layoutSyllables.
    QHash<QString, std::uint16_t> m_sounds;
    // Row cursor for nextCell: the current row's top and bottom, its kind (-1 before any row) and
    // the next column.
    double m_rowTop = kTop, m_rowBottom = kTop;
    int m_rowKind = -1;
    int m_column = 0;
    // Counts stroke sprites for their names and questions for their answer flags, across the whole
    // movie.
    int m_strokeClips = 0;
    int m_questions = 0;
};

} // namespace

// The module named "INDEX" becomes the single-screen fading index; every other module becomes the
// paged movie.
swf::MovieBuilder lessonMovie(const Lesson& lesson, CourseData& data)
{
    LessonWriter writer(lesson, data);
    return lesson.name == QLatin1String("INDEX") ? writer.indexMovie() : writer.pagedMovie();
}

} // namespace course
