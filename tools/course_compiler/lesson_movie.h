#pragma once

#include "tools/course_compiler/lesson_source.h"
#include "tools/course_compiler/voice_library.h"

#include "swf/writer/movie_builder.h"

#include <map>

namespace course {

// What went into the course's movies, for the course's notes and its tests.
struct CourseCounts {
    int screens = 0;
    int words = 0;     // word cards
    int phrases = 0;   // phrase rows
    int characters = 0; // characters drawn stroke by stroke
    int exercises = 0;
    int questions = 0;
    int recorded = 0; // distinct sounds that are one recording
    int joined = 0;   // distinct sounds joined from recordings
};

// A card the learner can click to hear: where it is in the movie, what it shows and its sound.
struct SoundCard {
    QString movie;
    std::uint16_t button = 0;
    std::uint16_t sound = 0;
    QString hanzi, pinyin, spanish;
};

// Where the course's data is: the voice recordings and the stroke data.
struct CourseData {
    VoiceLibrary* voice = nullptr;
    QString strokes;
    CourseCounts* counts = nullptr;
    std::vector<SoundCard>* cards = nullptr; // when not null, every word and phrase card
};

// The movie of a lesson: the main index ("INDEX") a single page that plays once at 12 frames
// a second; every other lesson two title frames, then one frame per screen from frame 2 (the
// third) on, each waiting for the learner. Throws SourceError for what the sources ask and
// the data cannot give (a character without stroke data, a syllable without a recording).
swf::MovieBuilder lessonMovie(const Lesson& lesson, CourseData& data);

} // namespace course
