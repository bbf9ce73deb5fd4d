// The course's floating windows over the full-screen course on a real X server with a window
// manager. Openbox treats the active, undecorated, screen-sized course as full screen and lifts
// it above every window that is only kept above: a floating window has to belong to the course
// to stay over it, with its shape and place unchanged.
#include "appearance/form_sistema.h"
#include "desktop/frm_about.h"
#include "finder/form_buscar.h"
#include "pad/form_escribir.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/wait_until.h"

#include <QApplication>

#include <functional>

#include "tests/support/x_server.h"

namespace {

using test::runFor;
using test::waitUntil;

template <typename Window>
Window* newestWindow()
{
    Window* newest = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Window*>(window); found && found->isVisible()) {
            if (!newest || found->winId() > newest->winId())
                newest = found;
        }
    }
    return newest;
}

class FloatingWindowsOnX11 : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        folder.write("confg.Ini", "100\r\n255\r\n0\r\n1\r\n"); // full screen, sound off
    }
};

TEST_F(FloatingWindowsOnX11, StayAboveTheFullScreenCourseWhenTheCourseIsActivated)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    app::Form3& form = open();
    form.C_EnterIndex();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));
    ASSERT_EQ(form.geometry(), form.screen()->geometry());

    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } windows[] = {
        {"personalise panel",
         [&]() -> QWidget* {
             form.menus.OpcionesPer->trigger();
             return newestWindow<appearance::FormSistema>();
         }},
        {"sound finder",
         [&]() -> QWidget* {
             form.menus.BuscarRead->trigger();
             return newestWindow<finder::FormBuscar>();
         }},
        {"further sound finder", [&]() -> QWidget* { return newestWindow<finder::FormBuscar>()->openAnother(); }},
        {"writing pad",
         [&]() -> QWidget* {
             form.menus.PracticaEscribir->trigger();
             return newestWindow<pad::FormEScribir>();
         }},
        {"further writing pad",
         [&]() -> QWidget* {
             newestWindow<pad::FormEScribir>()->menus.NuevoZZZ->trigger();
             return newestWindow<pad::FormEScribir>();
         }},
        {"about box",
         [&]() -> QWidget* {
             form.menus.AcercaDe->trigger();
             return desktop::FrmAbout::instance();
         }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        QWidget* floating = window.open();
        ASSERT_NE(floating, nullptr);
        const Window id = floating->winId();
        ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(id) >= 0; }));
        const QPoint place = x11.screenPosition(id);
        const QRegion shape = x11.shape(id);
        EXPECT_FALSE(shape.isEmpty());
        if (!floating->mask().isEmpty()) {
            EXPECT_TRUE((shape ^ floating->mask()).isEmpty()) << "the window keeps the shape of its face";
        }

        EXPECT_EQ(x11.transientFor(id), form.winId()) << "it belongs to the course";

        // Activated as a person does it, from a task bar: the window manager may refuse a request
        // from the program itself while another of its windows has the focus.
        ASSERT_TRUE(test::xdotool({"windowactivate", QString::number(form.winId())}));
        ASSERT_TRUE(waitUntil([&] { return x11.activeWindow() == form.winId(); }));
        runFor(300);
        EXPECT_GT(x11.stackingIndex(id), x11.stackingIndex(form.winId())) << "it went behind the full-screen course";
        EXPECT_TRUE(x11.above(id));
        EXPECT_EQ(x11.screenPosition(id), place);
        EXPECT_TRUE((x11.shape(id) ^ shape).isEmpty());
    }
}

} // namespace
