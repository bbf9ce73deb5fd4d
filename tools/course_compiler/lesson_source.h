#pragma once

#include "tools/course_compiler/course_kit.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace course {

// Where a piece of a lesson source was written, so that an error can point at it.
struct SourcePlace {
    QString file;
    int line = 0;
};

// A fault in a lesson source: "file:line: message".
class SourceError : public std::runtime_error {
public:
    SourceError(const SourcePlace& place, const QString& message);
    SourcePlace place;
    QString message;
};

// Something the learner can hear: characters with their pinyin (a word or a phrase), or one
// recorded syllable ("ma3"), or nothing.
struct Voice {
    QString hanzi;
    QString pinyin;
    QString syllable;
    bool empty() const { return hanzi.isEmpty() && syllable.isEmpty(); }
};

// A command the movie sends to the program.
struct Command {
    QString name;
    QString args;
};

struct Item {
    enum class Kind {
        Text,      // a line of lesson text, wrapped to the page
        Word,      // hanzi, pinyin, Spanish in a small card that sounds when clicked; two a row
        Phrase,    // the same, a whole row wide
        Syllables, // a row of pinyin syllables that sound when clicked
        Tones,     // the four tones and the neutral tone with their pitch contours
        Strokes,   // a character drawn stroke by stroke, with pinyin, meaning and sound
        Button,    // a button that sends a command
    };
    Kind kind = Kind::Text;
    SourcePlace place;
    QString text;    // Text; Button caption
    QString hanzi;   // Word, Phrase, Strokes
    QString pinyin;  // Word, Phrase, Strokes
    QString spanish; // Word, Phrase, Strokes
    QStringList syllables; // Syllables: "ma" (four tones) or "ma3" (that tone)
    Command command; // Button
};

// One question of an exercise: a prompt, what it lets the learner hear, and the choices.
struct Question {
    SourcePlace place;
    QString prompt;
    Voice voice;
    QStringList choices;
    int answer = 0; // index into choices
};

struct Page {
    SourcePlace place;
    QString title;
    std::vector<Item> items;
    // An exercise: its questions, one page each under the exercise's title, with one score.
    bool exercise = false;
    std::vector<Question> questions;
};

// A whole lesson source: one of the course's movies.
struct Lesson {
    QString file;
    QString name;   // the resource type name, or the movie's name for a movie beside the program
    QString hanzi;  // the module's name in characters, large in its header
    QString title;  // its name in Spanish
    Palette palette;
    double frameRate = 24;
    int buttonColumns = 2;
    std::vector<Command> startCommands;
    std::vector<std::pair<QString, Command>> navigation; // caption, command
    std::vector<Page> pages;
};

// Reads a lesson source; throws SourceError naming the file and line of the first fault.
Lesson readLesson(const QString& path);
// The same from text already read; `file` names it in errors.
Lesson parseLesson(const QString& text, const QString& file);

} // namespace course
