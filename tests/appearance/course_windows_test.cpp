// The control bar and the personalise panel as the main window uses them: the quit sequence,
// minimising and restoring the course, the menu's "&Control" and "&Personalizar".
#include "app/course_windows.h"
#include "appearance/control_bar_flags.h"
#include "appearance/form_control.h"
#include "appearance/form_sistema.h"
#include "tests/app/main_window_fixture.h"

#include <QLabel>
#include <QScrollBar>

#include <cmath>

namespace {

using State = platform::MediaPlayer::State;

class CourseWindowsTest : public test::MainWindowTest {
protected:
    // Opens the main window with its bar under a scripted pointer and ticks of the test's own.
    appearance::FormControl& openWithBar()
    {
        open();
        // The main window, shown after the bar, takes the focus from it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        appearance::FormControl* bar = app::FormControl_Instance();
        EXPECT_NE(bar, nullptr);
        bar->setPointerSource([this] { return pointer; });
        bar->Timer1->setInterval(kNever);
        bar->Timer2->setInterval(kNever);
        return *bar;
    }

    static void slide(appearance::FormControl& bar, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            bar.Timer1_Timer();
    }

    static constexpr int kNever = 3600 * 1000;
    QPoint pointer{500, 300};
};

TEST_F(CourseWindowsTest, ClosingTheBarPlaysTheClosingMovieAndASecondRequestEnds)
{
    appearance::FormControl& bar = openWithBar();
    form->C_EnterIndex();
    EXPECT_FALSE(bar.close());
    EXPECT_EQ(app::CurrentSection, app::kEnding);
    EXPECT_EQ(movie().toLower(), "swf/quit.swf");
    EXPECT_EQ(music(), "Midi/Fin.mid");
    EXPECT_EQ(form->WindowsMediaPlayer1->state(), State::Playing);
    EXPECT_EQ(ended->count(), 0);

    EXPECT_FALSE(bar.close());
    EXPECT_EQ(ended->count(), 1);
}

TEST_F(CourseWindowsTest, MinimisingTheBarTakesTheCourseAlongAndRestoringBringsItBack)
{
    for (const bool soundOn : {true, false}) {
        folder.write("confg.Ini", soundOn ? "50\r\n255\r\n-1\r\n0\r\n" : "50\r\n255\r\n0\r\n0\r\n");
        appearance::FormControl& bar = openWithBar();
        form->C_EnterIndex();
        form->WindowsMediaPlayer1->render(1.0);

        bar.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(form->isMinimized());
        EXPECT_FALSE(form->isVisible());
        ASSERT_NE(app::FormSistema_Instance(), nullptr); // loaded, hidden, by the minimising
        EXPECT_TRUE(app::FormSistema_Instance()->isMinimized());
        EXPECT_FALSE(app::FormSistema_Instance()->isVisible());
        EXPECT_FALSE(form->menus.SonidoP->isChecked());
        EXPECT_EQ(form->WindowsMediaPlayer1->state(), soundOn ? State::Paused : State::Stopped);
        EXPECT_FALSE(bar.Timer1->isActive());
        EXPECT_FALSE(bar.Timer2->isActive());

        bar.setWindowState(Qt::WindowNoState);
        EXPECT_FALSE(form->isMinimized());
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(app::FormSistema_Instance()->isMinimized());
        EXPECT_FALSE(app::FormSistema_Instance()->isVisible()); // it was never opened
        EXPECT_TRUE(bar.Timer2->isActive());
        EXPECT_EQ(form->menus.SonidoP->isChecked(), soundOn);
        // The section's piece starts again from its beginning, or the course stays silent.
        if (soundOn)
            EXPECT_EQ(music(), "Midi/Main.mid");
        EXPECT_EQ(form->WindowsMediaPlayer1->state(), soundOn ? State::Playing : State::Stopped);
        EXPECT_LT(form->WindowsMediaPlayer1->position(), 0.1);
        form.reset();
        EXPECT_EQ(app::FormControl_Instance(), nullptr); // the bar goes with its main window
    }
}

TEST_F(CourseWindowsTest, TheControlItemBringsTheBarInAndHoldsItUntilItLosesTheFocus)
{
    appearance::FormControl& bar = openWithBar();
    form->C_EnterIndex();
    bar.Timer2_Timer(); // the pointer is away: the bar hides
    slide(bar, 3);
    ASSERT_EQ(bar.top(), appearance::FormControl::kHiddenTop);

    form->menus.ControlJianqor->trigger();
    EXPECT_TRUE(appearance::BarHeldOpen);
    slide(bar, 3);
    EXPECT_EQ(bar.top(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    for (int i = 0; i < 3; ++i) {
        bar.Timer2_Timer(); // the pointer stays away
        EXPECT_FALSE(bar.Timer1->isActive());
    }
    EXPECT_EQ(bar.top(), 0);

    // A key hands the keyboard to the movie; the bar loses the focus and leaves.
    QTest::keyClick(&bar, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->Flash1->hasFocus());
    EXPECT_FALSE(appearance::BarHeldOpen);
    slide(bar, 3);
    EXPECT_EQ(bar.top(), appearance::FormControl::kHiddenTop);

    // In view already, the item only gives it the focus.
    pointer.setY(0);
    bar.Timer2_Timer();
    slide(bar, 3);
    ASSERT_EQ(bar.top(), 0);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    bar.Timer1->stop();
    form->menus.ControlJianqor->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&bar));
    EXPECT_FALSE(appearance::BarHeldOpen);
}

TEST_F(CourseWindowsTest, ThePanelsSliderAppliesAndSavesTheMainWindowsOpacity)
{
    open();
    form->menus.OpcionesPer->trigger();
    EXPECT_TRUE(form->menus.OpcionesPer->isChecked());
    appearance::FormSistema* panel = app::FormSistema_Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(panel->Text1->text(), "0%");
    EXPECT_FALSE(folder.exists("confg.Ini")); // opaque: nothing to save

    panel->HScroll1->setValue(50);
    EXPECT_EQ(app::OpacityLevel, 128);
    EXPECT_EQ(std::lround(form->windowOpacity() * 255), 128);
    EXPECT_EQ(folder.read("confg.Ini"), "50\r\n128\r\n-1\r\n0\r\n");
    // The main window clears the item's mark although the panel stays open.
    EXPECT_FALSE(form->menus.OpcionesPer->isChecked());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(std::lround(panel->windowOpacity() * 255), 230);

    // So the next click shows it again (it is open) and the one after hides it, still loaded.
    form->menus.OpcionesPer->trigger();
    EXPECT_TRUE(panel->isVisible());
    form->menus.OpcionesPer->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(app::FormSistema_Instance(), panel);

    form->menus.OpcionesPer->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    QTest::keyClick(panel->Picture1, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app::FormSistema_Instance(), nullptr);
    EXPECT_FALSE(form->menus.OpcionesPer->isChecked());
}

TEST_F(CourseWindowsTest, ThePanelOpensAtTheLevelTheMenuChose)
{
    open();
    form->menus.Alpha80->trigger(); // "&20%"
    form->menus.OpcionesPer->trigger();
    appearance::FormSistema* panel = app::FormSistema_Instance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    EXPECT_EQ(panel->HScroll1->value(), 20);
    EXPECT_EQ(panel->Text1->text(), "20%");
    EXPECT_EQ(app::OpacityLevel, 204);
    EXPECT_EQ(folder.read("confg.Ini"), "50\r\n204\r\n-1\r\n0\r\n");
}

} // namespace
