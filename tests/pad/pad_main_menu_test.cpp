// The pad as the main window reaches it: the main menu's "&Practica Escribir" shows the default
// pad, whose showing and closing set and clear the item's check mark.
#include "tests/app/main_window_fixture.h"
#include "tests/pad/pad_fixture.h"

#include <QSignalSpy>

namespace {

using test::MainWindowTest;

class PadFromTheMainMenu : public MainWindowTest {
protected:
    void TearDown() override
    {
        form.reset();
        // The default pad goes with the main window; further pads are the test's to remove.
        for (pad::FormEScribir* window : test::openPads())
            delete window;
    }

    pad::FormEScribir* openPad()
    {
        form->menus.PracticaEscribir->trigger();
        const auto pads = test::openPads();
        return pads.size() == 1 ? pads.front() : nullptr;
    }

    bool marked() const { return form->menus.PracticaEscribir->isChecked(); }
};

TEST_F(PadFromTheMainMenu, TheMarkFollowsTheDefaultPad)
{
    open();
    for (const pad::FormEScribir* loaded : test::openPads())
        EXPECT_FALSE(loaded->isVisible()) << "the main window's layout may load the pad, never show it";
    EXPECT_FALSE(marked());

    QPointer<pad::FormEScribir> pad = openPad();
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_TRUE(marked());

    // "&Cerrar" hides it with its drawing; the menu brings the same pad back.
    QTest::mouseClick(pad->mask, Qt::LeftButton, {}, {50, 50});
    pad->menus.CerrarMe->trigger();
    EXPECT_FALSE(pad->isVisible());
    EXPECT_FALSE(marked());
    EXPECT_EQ(openPad(), pad.data());
    EXPECT_TRUE(pad->isVisible());
    EXPECT_TRUE(marked());
    EXPECT_EQ(pad->undoCount(), 1);

    // A further pad is nobody's concern here: closing it leaves the mark.
    QSignalSpy created(pad.data(), &pad::FormEScribir::padCreated);
    pad->menus.NuevoZZZ->trigger();
    ASSERT_EQ(created.count(), 1);
    auto* further = created.front().front().value<pad::FormEScribir*>();
    further->menus.CerrarMe->trigger();
    EXPECT_TRUE(marked());
    delete further;

    // Escape unloads it; the next opening makes a fresh one.
    pad->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pad));
    QTest::keyClick(pad->mask, Qt::Key_Escape);
    EXPECT_FALSE(marked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pad.isNull());
    pad = openPad();
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->undoCount(), 0);
    EXPECT_TRUE(marked());
}

TEST_F(PadFromTheMainMenu, MinimisingTheMainWindowLoadsThePadWithoutShowingIt)
{
    app::Form3& window = open();
    window.menus.Minimiza->trigger();
    ASSERT_EQ(test::openPads().size(), 1);
    pad::FormEScribir* pad = test::openPads().front();
    EXPECT_FALSE(pad->isVisible());
    EXPECT_FALSE(marked());

    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(pad->isVisible());

    // The menu shows the same pad, in the normal state.
    EXPECT_EQ(openPad(), pad);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_FALSE(pad->isMinimized());
    EXPECT_TRUE(marked());
}

TEST_F(PadFromTheMainMenu, ThePadClosesWithTheMainWindow)
{
    open();
    QPointer<pad::FormEScribir> pad = openPad();
    ASSERT_TRUE(pad);
    form.reset();
    EXPECT_TRUE(pad.isNull());
}

} // namespace
