// The first start's marker and desktop launcher, the starts after it, and what happens when
// the program folder or the desktop folder cannot take them.
#include "desktop/desktop_shortcut.h"
#include "desktop/first_run.h"
#include "platform/program_folder.h"
#include "tests/desktop/desktop_environment.h"
#include "tests/support/test_folder.h"

#include <QFileInfo>

#include <optional>

namespace {

using test::ProgramFolder;
using test::TestHome;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override { home.makeFolder("Desktop"); }

    QString launcher() const { return home.path("Desktop/Lumavo.desktop"); }

    TestHome home;
    ProgramFolder folder;
};

TEST_F(FirstRun, FirstStartLeavesTheMarkerAndALauncherForTheProgram)
{
    desktop::FirstRunSetup();

    EXPECT_EQ(folder.read("confgAD.Ini"), QByteArray("1\r\n"));
    ASSERT_TRUE(QFileInfo::exists(launcher()));
    EXPECT_EQ(test::desktopFileRemarks(launcher()), QString());
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
    const QByteArray text = readFile(launcher());
    EXPECT_TRUE(text.contains("\nExec=\"" + QFile::encodeName(folder.path()) + "/Lumavo\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nPath=" + QFile::encodeName(folder.path()) + "\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nIcon=" + QFile::encodeName(folder.path()) + "/Lumavo.png\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nName=Lumavo\n"));
}

TEST_F(FirstRun, LaterStartsTouchNeitherTheMarkerNorTheLauncher)
{
    desktop::FirstRunSetup();
    ASSERT_TRUE(QFile::remove(launcher()));
    folder.write("confgAD.Ini", "kept");

    desktop::FirstRunSetup();

    EXPECT_FALSE(QFileInfo::exists(launcher()));
    EXPECT_EQ(folder.read("confgAD.Ini"), QByteArray("kept"));
}

TEST_F(FirstRun, TheMenuRoutineWritesBothAgain)
{
    folder.write("confgAD.Ini", "old");
    writeFile(launcher(), "not a launcher");

    desktop::CreateDesktopShortcut();

    EXPECT_EQ(folder.read("confgAD.Ini"), QByteArray("1\r\n"));
    EXPECT_EQ(test::desktopFileRemarks(launcher()), QString());
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
}

// The desktop folder is the one the user's directories name, or ~/Desktop when they name none.
TEST(DesktopFolder, IsTheOneTheUserDirectoriesName)
{
    const struct {
        const char* userDirs;
        const char* desktop;
    } cases[] = {
        {nullptr, "Desktop"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Desktop"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n", "Escritorio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        TestHome home;
        if (c.userDirs)
            home.setUserDirs(c.userDirs);
        home.makeFolder(c.desktop);
        ProgramFolder folder;
        EXPECT_EQ(desktop::CommonDesktopPath(), home.path(c.desktop));

        desktop::FirstRunSetup();
        EXPECT_TRUE(QFileInfo::exists(home.path(QString::fromLatin1(c.desktop) + "/Lumavo.desktop")));
    }
}

// Folder names that need quoting and escaping in a launcher still give one the desktop accepts,
// which starts the program in that folder.
TEST(DesktopLauncher, FolderNamesAreQuotedAndEscaped)
{
    const struct {
        const char* folderName;
        const char* exec; // after "<base>/"
    } cases[] = {
        {"Mis cursos", "Exec=\"%1/Mis cursos/Lumavo\""},
        {"año 100%", "Exec=\"%1/año 100%%/Lumavo\""},
        {"a$b`c\"d", "Exec=\"%1/a\\\\$b\\\\`c\\\\\"d/Lumavo\""},
        {"back\\slash", "Exec=\"%1/back\\\\\\\\slash/Lumavo\""},
        {"it's (mine); & <yours> | ~*?#", "Exec=\"%1/it's (mine); & <yours> | ~*?#/Lumavo\""},
    };
    TestHome home;
    home.makeFolder("Desktop");
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.folderName);
        SCOPED_TRACE(c.folderName);
        home.makeFolder(name);
        const QString programFolder = home.path(name);
        ASSERT_TRUE(desktop::writeDesktopShortcut(home.path("Desktop"), programFolder));
        const QString launcher = home.path("Desktop/Lumavo.desktop");
        EXPECT_EQ(test::desktopFileRemarks(launcher), QString());
        const QString text = QString::fromUtf8(readFile(launcher));
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + QString::fromUtf8(c.exec).arg(home.path()) + QLatin1Char('\n')))
            << text.toStdString();
    }
}

// The marker lies where the learner's settings are kept: beside a program in a folder of its own,
// in the user's configuration folder for a system install or a folder the user cannot write. A
// later start finds it there and makes no second launcher.
TEST(FirstRunMarker, LiesWhereTheSettingsAreKept)
{
    enum class Install { OwnFolder, SystemInstall, UnwritableFolder };
    const struct {
        const char* name;
        Install install;
        bool besideProgram;
    } cases[] = {
        {"a folder of its own", Install::OwnFolder, true},
        {"a system install", Install::SystemInstall, false},
        {"an unwritable program folder", Install::UnwritableFolder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        home.makeFolder("Desktop");
        ProgramFolder folder;
        QString programFolder = folder.path();
        if (c.install == Install::SystemInstall)
            folder.write("Datos/sistema", "");
        if (c.install == Install::UnwritableFolder) {
            // A folder below a plain file: no one can write there, not even the superuser.
            folder.write("file", "plain");
            programFolder = folder.filePath("file/Lumavo");
            platform::setProgramFolder(programFolder);
        }
        const QString besideProgram = programFolder + "/confgAD.Ini";
        const QString inConfig = home.path(".config/Lumavo/confgAD.Ini");

        desktop::FirstRunSetup();

        EXPECT_EQ(readFile(c.besideProgram ? besideProgram : inConfig), QByteArray("1\r\n"));
        EXPECT_FALSE(QFileInfo::exists(c.besideProgram ? inConfig : besideProgram));
        ASSERT_TRUE(QFile::remove(home.path("Desktop/Lumavo.desktop")));

        desktop::FirstRunSetup();
        EXPECT_FALSE(QFileInfo::exists(home.path("Desktop/Lumavo.desktop")));
    }
}

// Whatever cannot be written, the routines return and the start goes on.
TEST(FirstRunFailure, UnwritableFoldersLeaveTheStartGoingOn)
{
    enum class Place { NoDesktopFolder, NoFolderForTheMarker };
    const struct {
        const char* name;
        Place place;
        bool menu; // the menu's routine instead of the start's
        bool marker;
        bool launcher;
    } cases[] = {
        {"start without a desktop folder", Place::NoDesktopFolder, false, true, false},
        {"menu without a desktop folder", Place::NoDesktopFolder, true, true, false},
        // No marker: the start does not make a launcher it would make again at every start.
        {"start with no folder for the marker", Place::NoFolderForTheMarker, false, false, false},
        {"menu with no folder for the marker", Place::NoFolderForTheMarker, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        ProgramFolder folder;
        QString markerFolder = folder.path();
        std::optional<test::ScopedVariable> config;
        if (c.place == Place::NoDesktopFolder) {
            home.makeFolder("Documentos");
        } else {
            home.makeFolder("Desktop");
            // Folders below a plain file: no one can write there, not even the superuser. The
            // program folder and the user's configuration folder are both out of reach.
            folder.write("file", "plain");
            markerFolder = folder.filePath("file/Lumavo");
            platform::setProgramFolder(markerFolder);
            config.emplace("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("file/config")));
        }

        c.menu ? desktop::CreateDesktopShortcut() : desktop::FirstRunSetup();

        EXPECT_EQ(QFileInfo::exists(markerFolder + "/confgAD.Ini"), c.marker);
        EXPECT_FALSE(QFileInfo::exists(home.path(".config/Lumavo/confgAD.Ini")));
        EXPECT_EQ(QFileInfo::exists(home.path("Desktop/Lumavo.desktop")), c.launcher);
        EXPECT_FALSE(QFileInfo::exists(home.path("Lumavo.desktop")));
        EXPECT_FALSE(QFileInfo::exists(home.path("Documentos/Lumavo.desktop")));
    }
}

} // namespace
