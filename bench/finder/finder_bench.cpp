// The sound finder's costs: one clip lookup (name built and checked, then the file's status
// asked) against a bare status call on the same path, for a clip that exists and one that does
// not; and making every clip movie of the inventory from its recording, with the size of rmvb/.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include "finder/clip_lookup.h"
#include "tools/syllable_clips/clip_movie.h"

namespace {

const QString kSource = QStringLiteral(LUMAVO_SOURCE_DIR);

// A program folder holding every clip name of the inventory (the files' content does not
// matter to a lookup).
const QTemporaryDir& programFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("rmvb"));
        QFile inventory(kSource + "/assets/syllables/inventory.tsv");
        inventory.open(QIODevice::ReadOnly);
        QTextStream in(&inventory);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.startsWith('#'))
                QFile(dir.filePath("rmvb/" + line.section('\t', 0, 0) + ".rmvb")).open(QIODevice::WriteOnly);
        }
        return dir;
    }();
    return folder;
}

void Lookup(benchmark::State& state, const char* text, int tone)
{
    const QString folder = programFolder().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(finder::findClip(folder, {QString::fromLatin1(text), tone, false}));
}

void BareStatus(benchmark::State& state, const char* name)
{
    const QByteArray path = QFile::encodeName(programFolder().path() + "/rmvb/" + name);
    struct stat status;
    for (auto _ : state)
        benchmark::DoNotOptimize(::stat(path.constData(), &status));
}

BENCHMARK_CAPTURE(BareStatus, found, "zhuang4.rmvb");
BENCHMARK_CAPTURE(Lookup, found, "zhuang", 4);
BENCHMARK_CAPTURE(BareStatus, missing, "zhuang0.rmvb");
BENCHMARK_CAPTURE(Lookup, missing, "zhuang", 0); // also lists the folder for a name in other letters

// Every clip movie from its recording into a fresh folder, as the build does from clean.
void GenerateAllClips(benchmark::State& state)
{
    QFile inventory(kSource + "/assets/syllables/inventory.tsv");
    inventory.open(QIODevice::ReadOnly);
    QStringList names;
    for (const QByteArray& line : inventory.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            names << QString::fromUtf8(line.left(line.indexOf('\t')));
    double bytes = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        bytes = 0;
        for (const QString& name : names) {
            QFile mp3(kSource + "/assets/syllables/clips/" + name + ".mp3");
            mp3.open(QIODevice::ReadOnly);
            const QByteArray data = mp3.readAll();
            auto movie = syllable_clips::clip_movie({data.begin(), data.end()});
            QFile file(out.filePath(name + ".rmvb"));
            file.open(QIODevice::WriteOnly);
            file.write(reinterpret_cast<const char*>(movie->data()), qint64(movie->size()));
            bytes += double(movie->size());
        }
    }
    state.counters["clips"] = double(names.size());
    state.counters["rmvb_bytes"] = bytes;
}
BENCHMARK(GenerateAllClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
