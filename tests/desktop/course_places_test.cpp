// The help window, the about box and the launcher as the course reaches them: the main menu,
// the movies' "Ayuda" command and the about box's help button.
#include "app/course_windows.h"
#include "app/form1.h"
#include "desktop/form_ayuda2.h"
#include "desktop/frm_about.h"
#include "platform/program_folder.h"
#include "tests/app/main_window_fixture.h"
#include "tests/desktop/desktop_environment.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

class CoursePlaces : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The start movie stands in for the help movie.
        QFile::copy(folder.filePath("swf/Inicio.swf"), folder.filePath("swf/Ayuda.swf"));
        open();
    }
    void TearDown() override
    {
        delete desktop::FrmAbout::instance();
        delete desktop::FormAyuda2::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static std::vector<QWidget*> openHelpWindows()
    {
        std::vector<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<desktop::FormAyuda2*>(window) && window->isVisible())
                windows.push_back(window);
        return windows;
    }
};

TEST_F(CoursePlaces, HelpOpensOnceFromEachOfItsPlaces)
{
    const struct {
        const char* name;
        std::function<void(app::Form3&)> open;
    } places[] = {
        {"menu item", [](app::Form3& form) { form.menus.AyudaQor->trigger(); }},
        {"movie command", [](app::Form3& form) { emit form.Flash1->FSCommand(QStringLiteral("Ayuda"), QString()); }},
        {"about box button",
         [](app::Form3& form) {
             form.menus.AcercaDe->trigger();
             ASSERT_NE(desktop::FrmAbout::instance(), nullptr);
             desktop::FrmAbout::instance()->Command2->click();
         }},
    };
    QWidget* first = nullptr;
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        for (int time = 0; time < 2; ++time) {
            place.open(*form);
            const auto windows = openHelpWindows();
            ASSERT_EQ(windows.size(), 1u);
            if (!first)
                first = windows.front();
            EXPECT_EQ(windows.front(), first);
            EXPECT_EQ(static_cast<desktop::FormAyuda2*>(first)->Flash1->movie(), folder.filePath("swf/Ayuda.swf"));
        }
    }

    // Closed, it comes again from any of them.
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        desktop::FormAyuda2::instance()->close();
        place.open(*form);
        EXPECT_EQ(openHelpWindows().size(), 1u);
    }
}

TEST_F(CoursePlaces, TheMenuOpensTheAboutBoxWithTheMakersAddress)
{
    form->menus.AcercaDe->trigger();
    desktop::FrmAbout* box = desktop::FrmAbout::instance();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->Label5->text(), form->menus.Tavemora->text());

    test::StandInOpener opener;
    QTest::mouseClick(box->Label5, Qt::LeftButton);
    form->menus.Tavemora->trigger();
    EXPECT_EQ(opener.arguments(2), QStringList(2, QStringLiteral("https://www.lumavo.example/")));
}

TEST_F(CoursePlaces, TheMenuItemWritesTheMarkerAndTheLauncherAgain)
{
    test::TestHome home;
    home.makeFolder("Desktop");
    app::FirstRunSetup();
    const QString launcher = home.path("Desktop/Lumavo.desktop");
    ASSERT_EQ(folder.read("confgAD.Ini"), QByteArray("1\r\n"));
    QFile::remove(launcher);
    folder.write("confgAD.Ini", "");

    form->menus.Crearaccesodirecto->trigger();

    EXPECT_EQ(folder.read("confgAD.Ini"), QByteArray("1\r\n"));
    EXPECT_EQ(test::desktopFileRemarks(launcher), QString());
}

// The splash runs the first-run step and opens the main window, whatever the step could write.
// A program folder that cannot be written keeps the marker in the user's configuration folder.
TEST(Splash, TheStartGoesOnWhateverTheFirstRunCannotWrite)
{
    const struct {
        const char* name;
        bool desktopFolder;
        bool writableProgramFolder;
        bool marker;
        bool userMarker;
        bool launcher;
    } cases[] = {
        {"first start", true, true, true, false, true},
        {"no desktop folder", false, true, true, false, false},
        {"unwritable program folder", true, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestHome home;
        if (c.desktopFolder)
            home.makeFolder("Desktop");
        test::ProgramFolder folder;
        folder.copyFromProgram("swf");
        QString programFolder = folder.path();
        if (!c.writableProgramFolder) {
            // A folder below a plain file: no one can write there, not even the superuser.
            folder.write("file", "plain");
            programFolder = folder.filePath("file/Lumavo");
            platform::setProgramFolder(programFolder);
        }

        app::Form1 splash;
        QSignalSpy shown(&splash, &app::Form1::mainWindowShown);
        splash.show();
        ASSERT_TRUE(shown.wait(10000));
        std::unique_ptr<QWidget> mainWindow(shown.front().front().value<QWidget*>());
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_EQ(QFileInfo::exists(programFolder + "/confgAD.Ini"), c.marker);
        EXPECT_EQ(QFileInfo::exists(home.path(".config/Lumavo/confgAD.Ini")), c.userMarker);
        EXPECT_EQ(QFileInfo::exists(home.path("Desktop/Lumavo.desktop")), c.launcher);
    }
}

} // namespace
