#pragma once

#include "tools/course_compiler/lesson_source.h"

#include "swf/writer/sound_encoding.h"

#include <QDir>
#include <QHash>

#include <vector>

namespace course {

// How a sound was made, for the course's notes.
enum class VoiceOrigin { Recording, Joined };

struct SpokenSound {
    std::vector<swf::Mp3Frame> frames; // MPEG-2 layer III, 22,050 Hz mono
    VoiceOrigin origin = VoiceOrigin::Recording;
};

// The course's voice: human recordings of words ("words/学生.mp3") and of syllables in their
// four tones ("syllables/ma3.mp3"). A word sounds with its own recording; anything else is
// joined from the recordings of the words it contains and, for what no word covers, of its
// syllables, with short pauses between them.
class VoiceLibrary {
public:
    explicit VoiceLibrary(const QString& folder);

    // Throws SourceError at `place` when a syllable has no recording.
    SpokenSound speak(const Voice& voice, const SourcePlace& place);
    // The four tones of a syllable one after another ("ma"), or one of them ("ma3").
    SpokenSound syllables(const QString& syllable, const SourcePlace& place);

    bool hasWord(const QString& hanzi) const { return m_words.exists(hanzi + QStringLiteral(".mp3")); }

private:
    // A recording's frames (the copies have no silence at their ends); cached; none when
    // there is no such recording.
    const std::vector<swf::Mp3Frame>& recording(const QString& path);
    const std::vector<swf::Mp3Frame>& syllableRecording(const QString& name, const SourcePlace& place);

    QDir m_words;
    QDir m_syllables;
    QHash<QString, std::vector<swf::Mp3Frame>> m_cache;
};

// MP3 frames that decode to silence (MPEG-2 layer III, 22,050 Hz mono): the pauses.
std::vector<swf::Mp3Frame> silence(int frames);

} // namespace course
