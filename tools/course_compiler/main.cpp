// The course compiler: writes the course's movies.
//
//   lumavo-course-compiler PROGRAM_DIR MODULES_DIR DATA_DIR SOURCES_DIR...
//
// Each SOURCES_DIR holds lesson sources ("*.leccion", see assets/course/README.md), DATA_DIR
// the recordings ("words/", "syllables/") and the stroke data ("strokes/"). PROGRAM_DIR
// receives the movies that lie beside the program ("swf/Inicio.swf", "swf/Quit.swf",
// "Datos/index.dat", and the help "swf/Ayuda.swf" from the lesson "AYUDA"); MODULES_DIR the six
// modules built into the program, one file per resource type name ("INDEX.swf", ...). A fault
// in a source is reported as "file:line: message".
#include "tools/course_compiler/lesson_movie.h"
#include "tools/course_compiler/movies.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// The program finds its stored modules' ends by the resources' own sizes; a stored module is
// a little longer than its movie, as the course's stored files have always been.
constexpr int kStoredModulePadding = 2;

const char* const kMovies[] = {"INDEX", "PINYIN", "ESCRITURAS", "FRASECONV", "GRAMATICAS", "ANEXOS", "AYUDA"};

bool save(const swf::MovieBuilder& movie, const QString& path, int padding = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    std::vector<std::uint8_t> bytes = movie.bytes();
    bytes.insert(bytes.end(), padding, 0);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())
        || !file.commit()) {
        std::fprintf(stderr, "lumavo-course-compiler: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR MODULES_DIR DATA_DIR SOURCES_DIR...\n", argv[0]);
        return 2;
    }
    // Fonts are all the compiler needs of the windowing system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir program(QString::fromLocal8Bit(argv[1]));
    const QDir modules(QString::fromLocal8Bit(argv[2]));
    const QDir data(QString::fromLocal8Bit(argv[3]));
    QStringList lessons;
    for (int i = 4; i < argc; ++i) {
        const QDir sources(QString::fromLocal8Bit(argv[i]));
        for (const QString& file : sources.entryList({QStringLiteral("*.leccion")}, QDir::Files, QDir::Name))
            lessons << sources.filePath(file);
    }

    course::VoiceLibrary voice(data.path());
    course::CourseCounts counts;
    course::CourseData courseData{&voice, data.filePath(QStringLiteral("strokes")), &counts, nullptr};
    bool ok = save(course::startMovie(), program.filePath("swf/Inicio.swf"))
        && save(course::closingMovie(), program.filePath("swf/Quit.swf"));
    QStringList missing;
    for (const char* name : kMovies)
        missing << QLatin1String(name);
    try {
        for (const QString& file : lessons) {
            const course::Lesson lesson = course::readLesson(file);
            const swf::MovieBuilder movie = course::lessonMovie(lesson, courseData);
            if (!missing.removeOne(lesson.name)) {
                throw course::SourceError({lesson.file, 1},
                                          QStringLiteral("«%1» no es un módulo del curso, o ya lo escribe otra lección")
                                              .arg(lesson.name));
            }
            if (lesson.name == QLatin1String("AYUDA")) {
                ok = ok && save(movie, program.filePath("swf/Ayuda.swf"));
                continue;
            }
            ok = ok && save(movie, modules.filePath(lesson.name + QStringLiteral(".swf")), kStoredModulePadding);
            if (lesson.name == QLatin1String("INDEX"))
                ok = ok && save(movie, program.filePath("Datos/index.dat"));
        }
    } catch (const course::SourceError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "lumavo-course-compiler: falta la lección de %s\n", qPrintable(missing.join(", ")));
        return 1;
    }
    std::printf("course: %d screens, %d words, %d phrases, %d characters, %d exercises (%d questions); sounds: "
                "%d recordings, %d joined\n",
                counts.screens, counts.words, counts.phrases, counts.characters, counts.exercises, counts.questions,
                counts.recorded, counts.joined);
    return ok ? 0 : 1;
}
