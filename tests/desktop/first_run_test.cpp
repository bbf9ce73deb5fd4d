// The first start's marker and desktop launcher, the starts after it, and what happens when
// the program folder or the desktop folder cannot take them.
#include "desktop/desktop_shortcut.h"
#include "desktop/first_run.h"
#include "platform/program_folder.h"
#include "tests/desktop/desktop_environment.h"
#include "tests/support/test_folder.h"

#include <QFileInfo>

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

// Whatever cannot be written, the routines return and the start goes on.
TEST(FirstRunFailure, UnwritableFoldersLeaveTheStartGoingOn)
{
    enum class Place { NoDesktopFolder, UnwritableProgramFolder };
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
        {"start in an unwritable program folder", Place::UnwritableProgramFolder, false, false, false},
        {"menu in an unwritable program folder", Place::UnwritableProgramFolder, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        ProgramFolder folder;
        QString markerFolder = folder.path();
        if (c.place == Place::NoDesktopFolder) {
            home.makeFolder("Documentos");
        } else {
            home.makeFolder("Desktop");
            // A folder below a plain file: no one can write there, not even the superuser.
            folder.write("file", "plain");
            markerFolder = folder.filePath("file/Lumavo");
            platform::setProgramFolder(markerFolder);
        }

        c.menu ? desktop::CreateDesktopShortcut() : desktop::FirstRunSetup();

        EXPECT_EQ(QFileInfo::exists(markerFolder + "/confgAD.Ini"), c.marker);
        EXPECT_EQ(QFileInfo::exists(home.path("Desktop/Lumavo.desktop")), c.launcher);
        EXPECT_FALSE(QFileInfo::exists(home.path("Lumavo.desktop")));
        EXPECT_FALSE(QFileInfo::exists(home.path("Documentos/Lumavo.desktop")));
    }
}

} // namespace
