// What the course movies keep with SharedObject.getLocal (a learner's progress) lands in the
// learner's configuration folder, below the movie's own path, and nowhere else, whatever name
// or path a movie gives.
#include "tests/app/main_window_fixture.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include "swf/writer/action_assembler.h"
#include "swf/writer/movie_builder.h"

namespace {

using swf::ActionCode;
using test::MainWindowTest;

struct Kept {
    const char* name;
    const char* local_path; // null: the movie's own path
};

// Names and paths that try to leave the folder or name a bad file, then one good object.
const Kept kHostile[] = {
    {"../../escape", nullptr},   {"..", nullptr},          {"a/../../escape", nullptr}, {"/etc/escape", nullptr},
    {"a//b", nullptr},           {"x\\..\\escape", nullptr}, {"%2e%2e/escape", nullptr}, {"con:escape", nullptr},
    {"ok", "/../../.."},         {"ok", "/etc"},            {"ok", "../"},
};

// For each: so = SharedObject.getLocal(name[, path]); so.data.score = 7; so.flush().
QByteArray keeping_movie(const std::vector<Kept>& objects)
{
    swf::ActionAssembler a;
    for (const Kept& k : objects) {
        a.push("so");
        if (k.local_path)
            a.push({k.local_path, k.name, 2, "SharedObject"});
        else
            a.push({k.name, 1, "SharedObject"});
        a.get_variable().push("getLocal").op(ActionCode::CallMethod).set_variable();
        a.push("so").get_variable().push("data").op(ActionCode::GetMember).push({"score", 7}).op(ActionCode::SetMember);
        a.push({0, "so"}).get_variable().push("flush").op(ActionCode::CallMethod).pop();
    }
    swf::MovieOptions options;
    options.version = 6;
    swf::MovieBuilder m(options);
    m.actions(a.stop()).show_frame();
    const std::vector<std::uint8_t> bytes = m.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Every .sol file below `root`, relative to it.
QStringList sol_files(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.sol")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    return found;
}

} // namespace

TEST_F(MainWindowTest, ACourseMoviesSharedObjectsStayInTheLearnersConfigurationFolder)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME"); // the configuration folder is then ~/.config
    std::vector<Kept> objects(std::begin(kHostile), std::end(kHostile));
    objects.push_back({"progress", nullptr});
    objects.push_back({"shared", "/"});
    folder.write("swf/Inicio.swf", keeping_movie(objects));

    open();
    ASSERT_TRUE(view()->hasMovie());
    playFrames(2);
    form.reset();

    // The start movie's own objects, below its path; one shared with every movie at the root.
    const QString kept = home.filePath(".config/Lumavo/SharedObjects");
    const QString moviePath = QFileInfo(folder.filePath("swf/Inicio.swf")).absoluteFilePath().mid(1);
    QStringList expected = {moviePath + "/progress.sol", "shared.sol"};
    QStringList inFolder = sol_files(kept);
    inFolder.sort();
    expected.sort();
    EXPECT_EQ(inFolder, expected);
    // Nothing anywhere else: not in the home folder, not beside the program, not in /tmp.
    QStringList everywhere = sol_files(home.path());
    everywhere.removeIf([](const QString& f) { return f.startsWith(".config/Lumavo/SharedObjects/"); });
    EXPECT_TRUE(everywhere.isEmpty()) << everywhere.join(' ').toStdString();
    EXPECT_TRUE(sol_files(folder.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escape.sol")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/escape.sol")));

    qputenv("HOME", oldHome);
}
