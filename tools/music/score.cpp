/*
 * Parses a text score into a Piece. parseScore runs one Parser over the text line by line,
 * handling header lines (which come before the first part), macro definitions, part lines with
 * their settings, lyrics, and note lines whose tokens go through play. Notes are scale degrees
 * above the header key, or percussion names in a drums part. Each note, chord or rest advances the
 * part's tick position, and bar lines, part ends and lyric syllable counts are checked against
 * that position. Errors throw ScoreError with the line number; loadScore reads a file and prints
 * such errors to stderr, returning nullopt.
 */
#include "score.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>

namespace music {
namespace {

// Indexed by degree minus one, or by letter from C; for example, degree 5 lies 7 semitones above
// degree one.
constexpr int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11}; // semitones of degrees 1..7
// A macro that calls itself reaches this depth and is reported as using itself; so is any nesting
// more than 16 deep.
constexpr int kMaxMacroDepth = 16;
constexpr int kMaxTicks = 1 << 28; // MIDI delta times have 28 bits

struct DrumName {
    std::string_view name;
    int key;
};

// The General MIDI percussion the scores use, by short name.
constexpr DrumName kDrums[] = {
    {"wh", 76},   // high wood block
    {"wl", 77},   // low wood block
    {"tri", 81},  // open triangle
    {"trim", 80}, // muted triangle
    {"bell", 53}, // ride bell
    {"clave", 75},
    {"shaker", 82},
    {"cabasa", 69},
    {"tamb", 54}, // tambourine
    {"tom", 45},  // low tom
    {"ftom", 41}, // low floor tom
    {"mtom", 47}, // low-mid tom
    {"splash", 55},
    {"chime", 84}, // bell tree
    {"kick", 35},  // acoustic bass drum
};

// Characters of the CJK Unified Ideographs block in UTF-8 text: the syllables of a line of words.
int hanziCount(std::string_view text)
{
    int count = 0;
    // Looks for three-byte UTF-8 lead bytes and builds the code point from their low 4 bits and
    // the low 6 bits of the next two bytes; for example, E4 B8 80 gives 0x4000 | 0xE00 | 0 =
    // 0x4E00.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = std::uint8_t(text[i]);
        if ((lead & 0xF0) != 0xE0)
            continue;
        const unsigned code = (lead & 0x0Fu) << 12 | (std::uint8_t(text[i + 1]) & 0x3Fu) << 6 | (std::uint8_t(text[i + 2]) & 0x3Fu);
        if (code >= 0x4E00 && code <= 0x9FFF)
            ++count;
        // Steps over the two continuation bytes; because of the loop bound, a lead byte among the
        // last two bytes is not counted.
        i += 2;
    }
    return count;
}

bool isSuffix(char c)
{
    // Shared by the tokenizer, which joins these to ">" and "]", and by drum, which splits a
    // percussion name from its marks.
    return c == '_' || c == '.' || c == '!' || c == '?' || c == '~';
}

// Splits a line of notes into tokens: whitespace separates, "|", "<" and "[" stand alone, and
// ">" and "]" take the length and articulation marks that follow them.
std::vector<std::string> tokenize(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string current;
    const auto flush = [&] {
        if (!current.empty())
            tokens.push_back(std::move(current));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Treating '\r' as a space lets lines with CRLF endings tokenize the same way.
        if (c == ' ' || c == '\t' || c == '\r') {
            flush();
        } else if (c == '|' || c == '<' || c == '[') {
            flush();
            tokens.emplace_back(1, c);
        } else if (c == '>' || c == ']') {
            flush();
            // For example, "<1 3 5>_." gives "<", "1", "3", "5", ">_."; marks written straight
            // after a note stay in that note's token.
            current = std::string(1, c);
            while (i + 1 < text.size() && isSuffix(text[i + 1]))
                current += text[++i];
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return tokens;
}

int toInt(int line, std::string_view text, int low, int high, std::string_view what)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12x" fails because parsing stops before the x, and "+12" fails
    // because from_chars takes no plus sign.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw ScoreError(line, std::string(what) + " must be a whole number from " + std::to_string(low) + " to "
                                   + std::to_string(high) + ", not \"" + std::string(text) + "\"");
    }
    return value;
}

// "D4", "F#3", "Bb2": the MIDI key of a pitch name, C4 being 60.
int pitchKey(int line, std::string_view text)
{
    static constexpr std::string_view letters = "CDEFGAB";
    const auto letter = text.empty() ? std::string_view::npos : letters.find(text[0]);
    if (letter == std::string_view::npos)
        throw ScoreError(line, "a key is a pitch name such as D4 or Bb3, not \"" + std::string(text) + "\"");
    int semitone = kMajorScale[letter];
    std::size_t pos = 1;
    if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b'))
        semitone += text[pos++] == '#' ? 1 : -1;
    const int octave = toInt(line, text.substr(pos), 0, 8, "the key's octave");
    return (octave + 1) * 12 + semitone;
}

// Length and articulation marks after a note, a rest or a chord.
struct Marks {
    // With no marks, a note lasts one beat.
    int length = kTicksPerBeat;
    int velocityChange = 0;
    bool slide = false;
};

Marks readMarks(int line, std::string_view token, std::string_view marks)
{
    int halvings = 0;
    bool dotted = false;
    Marks result;
    for (const char c : marks) {
        switch (c) {
        case '_': ++halvings; break;
        case '.': dotted = true; break;
        // When both '!' and '?' appear, the later one wins.
        case '!': result.velocityChange = 14; break;
        case '?': result.velocityChange = -18; break;
        case '~': result.slide = true; break;
        default: throw ScoreError(line, "unknown mark '" + std::string(1, c) + "' in \"" + std::string(token) + "\"");
        }
    }
    if (halvings > 3)
        throw ScoreError(line, "notes shorter than a sixteenth are not used: \"" + std::string(token) + "\"");
    // Each '_' halves the beat and a dot multiplies by 3/2, however many dots there are; "_."
    // gives half a beat × 3/2 = three quarters of a beat.
    result.length = (kTicksPerBeat >> halvings) * (dotted ? 3 : 2) / 2;
    return result;
}

// Holds all state for one parse; parse moves m_piece out, so each Parser is used once.
class Parser {
public:
    Piece parse(std::string_view text)
    {
        std::istringstream lines{std::string(text)};
        std::string raw;
        while (std::getline(lines, raw)) {
            ++m_line;
            std::string_view content = raw;
            // Anything after "//" is dropped before the line is read, lyrics included.
            content = content.substr(0, content.find("//"));
            // Lyrics are matched before tokenizing so that their slashes and spaces reach lyric as
            // written.
            if (startsWithWord(content, "lyric")) {
                lyric(content);
                continue;
            }
            const auto words = tokenize(content);
            if (words.empty())
                continue;
            const std::string& word = words.front();
            if (word == "title" || word == "tempo" || word == "meter" || word == "key") {
                if (m_part)
                    throw ScoreError(m_line, "\"" + word + "\" belongs before the first part");
                header(words, content);
            } else if (word == "define") {
                if (words.size() < 3)
                    throw ScoreError(m_line, "define needs a name and notes");
                // A later define with the same name replaces the earlier one; macros are looked up
                // when they are played, so only later uses see the new body.
                m_macros[words[1]] = {words.begin() + 2, words.end()};
            } else if (word == "part") {
                startPart(words);
            } else if (m_part) {
                // Top-level tokens start at depth 0 with no group marks.
                for (const std::string& token : words)
                    play(token, 0, {});
            } else {
                throw ScoreError(m_line, "notes before the first part: \"" + word + "\"");
            }
        }
        finish();
        return std::move(m_piece);
    }

private:
    static bool startsWithWord(std::string_view content, std::string_view word)
    {
        const auto first = content.find_first_not_of(" \t");
        if (first == std::string_view::npos || content.substr(first, word.size()) != word)
            return false;
        const auto after = first + word.size();
        // Requires the whole word, so "lyrics" is not taken for "lyric".
        return after == content.size() || content[after] == ' ' || content[after] == '\t' || content[after] == '\r';
    }

    // "lyric hanzi / pinyin / spanish" at the current place of the current part; "lyric" alone
    // clears the words.
    void lyric(std::string_view content)
    {
        if (!m_part)
            throw ScoreError(m_line, "a lyric belongs inside a part, at the note it goes with");
        if (m_inChord || m_group)
            throw ScoreError(m_line, "a lyric inside a chord or a group");
        // startsWithWord has made "lyric" the first word, so this skips exactly that word.
        content = content.substr(content.find("lyric") + 5);
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const auto slash = content.find('/', start);
            std::string_view field = content.substr(start, slash == std::string_view::npos ? slash : slash - start);
            const auto first = field.find_first_not_of(" \t\r");
            const auto last = field.find_last_not_of(" \t\r");
            // Each field is trimmed; a field of blanks becomes empty.
            fields.emplace_back(first == std::string_view::npos ? std::string_view() : field.substr(first, last - first + 1));
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        // The lyric is anchored at the current part's position.
        Lyric line{m_position, {}, {}, {}};
        if (fields.size() == 3) {
            line.hanzi = fields[0];
            line.pinyin = fields[1];
            line.spanish = fields[2];
            if (line.hanzi.empty() || line.pinyin.empty() || line.spanish.empty())
                throw ScoreError(m_line, "a lyric needs its hanzi, pinyin and Spanish, none of them empty");
        } else if (fields.size() != 1 || !fields[0].empty()) {
            throw ScoreError(m_line, "a lyric is written \"lyric hanzi / pinyin / Spanish\", or \"lyric\" alone to clear it");
        }
        // Lyrics from every part share one list, so no two parts can put a lyric at the same tick.
        for (const Lyric& other : m_piece.lyrics) {
            if (other.tick == line.tick)
                throw ScoreError(m_line, "two lyrics " + where());
        }
        // Checks the previous words before new counting starts; a clearing lyric ends the count
        // without starting another.
        closeWords();
        if (!line.hanzi.empty()) {
            m_wordsLine = m_line;
            m_wordsSyllables = hanziCount(line.hanzi);
            m_wordsNotes = 0;
        }
        m_piece.lyrics.push_back(std::move(line));
    }

    // Each syllable of a line of words is sung on a note of its own.
    void closeWords()
    {
        // Only addEvent counts toward this: a chord counts as one syllable and rests count for
        // none. "lyric 你好 / ni hao / hola" followed by "1 0 2" passes.
        if (m_wordsLine >= 0 && m_wordsNotes != m_wordsSyllables) {
            throw ScoreError(m_wordsLine, "the words have " + std::to_string(m_wordsSyllables) + " syllables, the notes up to the next lyric "
                                              + std::to_string(m_wordsNotes));
        }
        m_wordsLine = -1;
    }

    void header(const std::vector<std::string>& words, std::string_view content)
    {
        const std::string& word = words.front();
        if (word == "title") {
            const auto start = content.find("title") + 5;
            const auto first = content.find_first_not_of(" \t", start);
            m_piece.title = first == std::string_view::npos ? "" : std::string(content.substr(first));
            // Trailing spaces and '\r' are removed; spaces inside the title are kept.
            while (!m_piece.title.empty() && (m_piece.title.back() == ' ' || m_piece.title.back() == '\r'))
                m_piece.title.pop_back();
            return;
        }
        if (words.size() != 2)
            throw ScoreError(m_line, "\"" + word + "\" takes one value");
        if (word == "tempo")
            m_piece.tempo = toInt(m_line, words[1], 20, 240, "tempo");
        else if (word == "meter")
            m_piece.beatsPerBar = toInt(m_line, words[1], 1, 12, "beats per bar");
        else
            m_keyOfDegreeOne = pitchKey(m_line, words[1]);
    }

    void startPart(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            throw ScoreError(m_line, "part needs a name");
        // The previous part is checked before the new one starts.
        endPart();
        m_piece.parts.emplace_back();
        // Taken after emplace_back, since growing the vector may move its elements.
        m_part = &m_piece.parts.back();
        m_part->name = words[1];
        m_position = 0;
        // Position, octave, velocity and the note counter restart for each part, while the header
        // key carries over.
        m_octave = 0;
        m_velocity = 80;
        m_lastEvent = -1;
        m_noteCount = 0;
        for (std::size_t i = 2; i < words.size(); ++i) {
            const std::string& attribute = words[i];
            if (attribute == "drums" || attribute == "sustain") {
                (attribute == "drums" ? m_part->drums : m_part->sustain) = true;
                continue;
            }
            const auto equals = attribute.find('=');
            if (equals == std::string::npos)
                throw ScoreError(m_line, "part settings are name=value, not \"" + attribute + "\"");
            const std::string name = attribute.substr(0, equals);
            const std::string_view value = std::string_view(attribute).substr(equals + 1);
            if (name == "program")
                m_part->program = toInt(m_line, value, 1, 128, name);
            else if (name == "volume")
                m_part->volume = toInt(m_line, value, 0, 127, name);
            else if (name == "pan")
                m_part->pan = toInt(m_line, value, -64, 63, name);
            else if (name == "reverb")
                m_part->reverb = toInt(m_line, value, 0, 127, name);
            else if (name == "chorus")
                m_part->chorus = toInt(m_line, value, 0, 127, name);
            else if (name == "vibrato")
                m_part->vibrato = toInt(m_line, value, 0, 127, name);
            else if (name == "gate")
                m_part->gate = toInt(m_line, value, 1, 100, name);
            else if (name == "velocity")
                m_velocity = toInt(m_line, value, 1, 127, name);
            else if (name == "octave")
                m_octave = toInt(m_line, value, -4, 4, name);
            else
                throw ScoreError(m_line, "unknown part setting \"" + name + "\"");
        }
    }

    // `groupMarks` are the marks of an enclosing [ ... ] group, added to every note in it.
    void play(const std::string& token, int depth, const std::string& groupMarks)
    {
        // While a group is open, tokens are only stored; the "]" replays them with its marks.
        if (m_group) {
            if (token == "[")
                throw ScoreError(m_line, "\"[\" inside a group");
            if (token.front() == ']') {
                m_group = false;
                const std::string marks = token.substr(1);
                // std::exchange empties the buffer before the replay, so the nested play calls see
                // no open group.
                for (const std::string& inner : std::exchange(m_groupTokens, {}))
                    play(inner, depth, marks);
            } else {
                m_groupTokens.push_back(token);
            }
            return;
        }
        if (token == "[") {
            // Non-empty group marks mean a group is being replayed, so this "[" would be nested
            // inside it.
            if (!groupMarks.empty())
                throw ScoreError(m_line, "\"[\" inside a group");
            m_group = true;
        } else if (token.front() == ']') {
            throw ScoreError(m_line, "\"]\" without \"[\" before it");
        } else if (token == "|") {
            // In meter 3, for example, a bar line must fall on a multiple of three beats.
            if (m_position % barTicks() != 0)
                throw ScoreError(m_line, "bar line " + where() + " is not at the end of a bar");
        } else if (token == "-") {
            if (m_lastEvent < 0)
                throw ScoreError(m_line, "\"-\" has no note before it to hold");
            // Lengthens every key of the last note or chord by a beat; after a rest m_lastEvent
            // equals notes.size(), so nothing is lengthened but time still advances.
            for (auto i = std::size_t(m_lastEvent); i < m_part->notes.size(); ++i)
                m_part->notes[i].length += kTicksPerBeat;
            advance(kTicksPerBeat);
        } else if (token == "<") {
            if (m_inChord)
                throw ScoreError(m_line, "\"<\" inside a chord");
            m_inChord = true;
            m_chordKeys.clear();
        } else if (token.front() == '>') {
            if (!m_inChord || m_chordKeys.empty())
                throw ScoreError(m_line, "\">\" without a chord before it");
            m_inChord = false;
            // A chord's own marks come first, then those of its group.
            addEvent(m_chordKeys, readMarks(m_line, token, token.substr(1) + groupMarks));
        } else if (token.front() == '$') {
            expand(token, depth, groupMarks);
        } else if (m_part->drums) {
            // Inside a chord the group marks are left off the members, because the ">" token
            // already receives them.
            drum(m_inChord ? token : token + groupMarks);
        } else {
            note(m_inChord ? token : token + groupMarks);
        }
    }

    void expand(const std::string& token, int depth, const std::string& groupMarks)
    {
        const auto star = token.find('*');
        const std::string name = token.substr(1, star == std::string::npos ? std::string::npos : star - 1);
        // "$riff*3" plays riff three times; "$riff" plays it once.
        const int times = star == std::string::npos ? 1 : toInt(m_line, std::string_view(token).substr(star + 1), 1, 64, "a repeat");
        const auto macro = m_macros.find(name);
        if (macro == m_macros.end())
            throw ScoreError(m_line, "\"" + name + "\" is not defined");
        if (depth >= kMaxMacroDepth)
            throw ScoreError(m_line, "\"" + name + "\" uses itself");
        for (int i = 0; i < times; ++i) {
            for (const std::string& inner : macro->second)
                play(inner, depth + 1, groupMarks);
        }
    }

    void note(const std::string& token)
    {
        std::size_t pos = 0;
        int accidental = 0;
        // For example, "#4'" in key D4 (62) gives 62 + 5 + 1 + 12 = 80, before the part's octave
        // is added.
        if (token[pos] == '#' || token[pos] == 'b')
            accidental = token[pos++] == '#' ? 1 : -1;
        if (pos >= token.size() || token[pos] < '0' || token[pos] > '7')
            throw ScoreError(m_line, "\"" + token + "\" is not a note (0 to 7 with marks)");
        const int degree = token[pos++] - '0';
        int octave = 0;
        // Each "'" raises an octave and each "," lowers one, with any count allowed.
        while (pos < token.size() && (token[pos] == '\'' || token[pos] == ','))
            octave += token[pos++] == '\'' ? 1 : -1;
        const std::string_view marks = std::string_view(token).substr(pos);
        if (degree == 0) {
            if (accidental != 0 || octave != 0)
                throw ScoreError(m_line, "a rest has no pitch: \"" + token + "\"");
            rest(token, marks);
            return;
        }
        const int key = m_keyOfDegreeOne + kMajorScale[degree - 1] + accidental + 12 * (octave + m_octave);
        if (key < 0 || key > 127)
            throw ScoreError(m_line, "\"" + token + "\" is outside the MIDI range");
        addNote(token, key, marks);
    }

    void drum(const std::string& token)
    {
        const auto end = std::find_if(token.begin(), token.end(), isSuffix);
        // The name runs up to the first mark character, so "kick_" is "kick" with one halving.
        const std::string name(token.begin(), end);
        const std::string_view marks = std::string_view(token).substr(name.size());
        if (name == "0") {
            rest(token, marks);
            return;
        }
        const auto drum = std::find_if(std::begin(kDrums), std::end(kDrums), [&](const DrumName& d) { return d.name == name; });
        if (drum == std::end(kDrums))
            throw ScoreError(m_line, "\"" + name + "\" is not a percussion name");
        addNote(token, drum->key, marks);
    }

    void addNote(const std::string& token, int key, std::string_view marks)
    {
        if (m_inChord) {
            // A chord's members carry no marks of their own.
            if (!marks.empty())
                throw ScoreError(m_line, "marks of a chord go after its \">\": \"" + token + "\"");
            m_chordKeys.push_back(key);
            return;
        }
        addEvent({key}, readMarks(m_line, token, marks));
    }

    void rest(const std::string& token, std::string_view marks)
    {
        if (m_inChord)
            throw ScoreError(m_line, "a rest inside a chord");
        const Marks m = readMarks(m_line, token, marks);
        // Points past the last note, so a following "-" extends nothing.
        m_lastEvent = int(m_part->notes.size()); // "-" after a rest holds nothing
        advance(m.length);
    }

    void addEvent(const std::vector<int>& keys, const Marks& marks)
    {
        // Counts one syllable per note or chord.
        if (m_wordsLine >= 0)
            ++m_wordsNotes;
        m_lastEvent = int(m_part->notes.size());
        // Velocity 80 on a downbeat with "!" and a jitter of -3 gives 80 + 8 + 14 - 3 = 99, kept
        // within 1..127.
        const int velocity = std::clamp(m_velocity + metricAccent() + marks.velocityChange + jitter(), 1, 127);
        for (const int key : keys)
            m_part->notes.push_back({m_position, marks.length, key, velocity, marks.slide});
        advance(marks.length);
    }

    void advance(int ticks)
    {
        m_position += ticks;
        if (m_position >= kMaxTicks)
            throw ScoreError(m_line, "part " + m_part->name + " is longer than a MIDI file can time");
    }

    // Downbeats a little stronger than the other beats, off-beats the softest.
    int metricAccent() const
    {
        // Read before advance, so the accent depends on where the event starts.
        if (m_position % barTicks() == 0)
            return 8;
        return m_position % kTicksPerBeat == 0 ? 3 : 0;
    }

    // A small, repeatable unevenness of touch, so repeated figures do not sound mechanical.
    int jitter()
    {
        std::uint32_t hash = 2166136261u; // FNV-1a of the part's name and the note's number
        // The hash covers, for example, "bass#1" for the first note of part bass; the result lies
        // from -3 to 3 and depends only on the name and the note's order.
        for (const char c : m_part->name + '#' + std::to_string(++m_noteCount))
            hash = (hash ^ std::uint8_t(c)) * 16777619u;
        return int(hash % 7) - 3;
    }

    int barTicks() const { return m_piece.beatsPerBar * kTicksPerBeat; }

    std::string where() const
    {
        const int bar = m_position / barTicks() + 1;
        // 1.5 beats into the second bar gives "bar 2, beat 2.5".
        const double beat = double(m_position % barTicks()) / kTicksPerBeat + 1;
        std::ostringstream out;
        out << "in part " << m_part->name << " at bar " << bar << ", beat " << beat;
        return out.str();
    }

    void endPart()
    {
        if (!m_part)
            return;
        closeWords();
        if (m_inChord)
            throw ScoreError(m_line, "a chord of part " + m_part->name + " is not closed with \">\"");
        if (m_group)
            throw ScoreError(m_line, "a group of part " + m_part->name + " is not closed with \"]\"");
        // A part must be a non-zero whole number of bars.
        if (m_position == 0 || m_position % barTicks() != 0)
            throw ScoreError(m_line, "part " + m_part->name + " ends " + where() + ", not after a whole bar");
        // The first part to end sets the piece's length, and every later part must match it.
        if (m_piece.lengthTicks == 0)
            m_piece.lengthTicks = m_position;
        else if (m_position != m_piece.lengthTicks)
            throw ScoreError(m_line, "part " + m_part->name + " has " + std::to_string(m_position / barTicks())
                                         + " bars, the first part " + std::to_string(m_piece.lengthTicks / barTicks()));
    }

    void finish()
    {
        if (!m_part)
            throw ScoreError(m_line, "the score has no parts");
        endPart();
        // Parts add their lyrics in part order, so they are sorted by tick here; after the sort
        // only the last one needs the end check.
        std::sort(m_piece.lyrics.begin(), m_piece.lyrics.end(), [](const Lyric& a, const Lyric& b) { return a.tick < b.tick; });
        if (!m_piece.lyrics.empty() && m_piece.lyrics.back().tick >= m_piece.lengthTicks)
            throw ScoreError(m_line, "a lyric after the end of the piece");
        const auto drumParts = std::count_if(m_piece.parts.begin(), m_piece.parts.end(), [](const Part& p) { return p.drums; });
        if (drumParts > 1)
            throw ScoreError(m_line, "percussion shares one MIDI channel: write it as one part");
        // Of the 16 MIDI channels, one is left for percussion.
        if (m_piece.parts.size() - std::size_t(drumParts) > 15)
            throw ScoreError(m_line, "at most 15 melodic parts fit the MIDI channels");
    }

    Piece m_piece;
    // Points into m_piece.parts; null until the first part line.
    Part* m_part = nullptr;
    std::map<std::string, std::vector<std::string>> m_macros;
    int m_line = 0;
    // Degree one defaults to C4 until a key header sets it.
    int m_keyOfDegreeOne = 60;
    int m_position = 0;
    int m_octave = 0;
    int m_velocity = 80;
    // Also set by a rest, to notes.size().
    int m_lastEvent = -1; // first note of the last note, chord or rest of the part
    // Numbers the notes for jitter, restarting with each part.
    int m_noteCount = 0;
    bool m_inChord = false;
    std::vector<int> m_chordKeys;
    bool m_group = false;
    std::vector<std::string> m_groupTokens;
    // Syllable counting runs from a lyric until the next lyric or the end of the part.
    int m_wordsLine = -1; // line of the lyric whose notes are being counted, -1 for none
    int m_wordsSyllables = 0;
    int m_wordsNotes = 0;
};

} // namespace

Piece parseScore(std::string_view text)
{
    // A fresh Parser is made for every call.
    return Parser().parse(text);
}

std::optional<Piece> loadScore(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Only ScoreError is caught; any other exception passes to the caller.
        return parseScore(text.str());
    } catch (const ScoreError& error) {
        std::cerr << path << ": " << error.what() << '\n';
        return std::nullopt;
    }
}

} // namespace music
