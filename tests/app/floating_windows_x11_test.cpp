// The course's floating windows over the full-screen course on a real X server with a window
// manager. Openbox treats the active, undecorated, screen-sized course as full screen and lifts
// it above every window that is only kept above: a floating window has to belong to the course
// to stay over it, with its shape and place unchanged.
#include "app/course_windows.h"
#include "appearance/form_control.h"
#include "appearance/form_sistema.h"
#include "desktop/frm_about.h"
#include "finder/form_buscar.h"
#include "pad/form_escribir.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/wait_until.h"

#include <QApplication>

#include <functional>
#include <optional>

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

// Activates a window as a person does it, from a task bar: the window manager may refuse a
// request from the program itself while another of its windows has the focus. Asked again while
// a window that has just been shown takes the focus.
bool activateAsAPerson(const test::XServer& x11, Window window)
{
    return waitUntil([&] {
        return x11.activeWindow() == window
            || (test::xdotool({"windowactivate", QString::number(window)})
                && waitUntil([&] { return x11.activeWindow() == window; }, 1000));
    });
}

// Where a window shown just now lies on the screen once the window manager has taken it and
// placed it (it places the further windows, which have no place of their own); none if it does
// not come.
std::optional<QPoint> placeOnceShown(const test::XServer& x11, const QWidget& window)
{
    if (!waitUntil([&] { return x11.stackingIndex(window.winId()) >= 0; }))
        return std::nullopt;
    runFor(200);
    if (!waitUntil([&] { return x11.screenPosition(window.winId()) == window.geometry().topLeft(); }))
        return std::nullopt;
    return x11.screenPosition(window.winId());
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
        const std::optional<QPoint> place = placeOnceShown(x11, *floating);
        ASSERT_TRUE(place);
        const QRegion shape = x11.shape(id);
        EXPECT_FALSE(shape.isEmpty());
        if (!floating->mask().isEmpty()) {
            EXPECT_TRUE((shape ^ floating->mask()).isEmpty()) << "the window keeps the shape of its face";
        }

        EXPECT_EQ(x11.transientFor(id), form.winId()) << "it belongs to the course";

        ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
        runFor(300);
        EXPECT_GT(x11.stackingIndex(id), x11.stackingIndex(form.winId())) << "it went behind the full-screen course";
        EXPECT_TRUE(x11.above(id));
        EXPECT_EQ(x11.screenPosition(id), *place);
        EXPECT_TRUE((x11.shape(id) ^ shape).isEmpty());
    }
}

TEST_F(FloatingWindowsOnX11, StayAboveTheCourseBroughtBackByTheControlBar)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    app::Form3& form = open();
    form.C_EnterIndex();
    form.menus.BuscarRead->trigger();
    finder::FormBuscar* finder = newestWindow<finder::FormBuscar>();
    ASSERT_NE(finder, nullptr);
    const Window id = finder->winId();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));
    const std::optional<QPoint> place = placeOnceShown(x11, *finder);
    ASSERT_TRUE(place);
    const QRegion shape = x11.shape(id);

    // The bar minimised takes the course off the screen, and restored brings it back.
    emit app::FormControl_Instance()->minimised();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) < 0; }));
    emit app::FormControl_Instance()->restored();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));
    ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
    runFor(300);
    EXPECT_GT(x11.stackingIndex(id), x11.stackingIndex(form.winId())) << "it went behind the full-screen course";
    EXPECT_EQ(x11.screenPosition(id), *place);
    EXPECT_TRUE((x11.shape(id) ^ shape).isEmpty());
}

// The control bar is not a window of the course: it stands for the whole program, and minimising
// it takes the course off the screen. Only kept above, it would slide in behind the active
// full-screen course and show only once it took the focus at the end of its slide.
TEST_F(FloatingWindowsOnX11, ControlBarSlidesInAboveTheActiveFullScreenCourse)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    ASSERT_TRUE(test::pointerTo({500, 400}));
    app::Form3& form = open();
    form.C_EnterIndex();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));
    ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
    const appearance::FormControl* bar = app::FormControl_Instance();
    ASSERT_TRUE(waitUntil([&] { return bar->y() < -bar->height(); }));

    ASSERT_TRUE(test::pointerTo({500, 0}));
    ASSERT_TRUE(waitUntil([&] {
        if (bar->frameGeometry().bottom() >= 0) {
            EXPECT_GT(x11.stackingIndex(bar->winId()), x11.stackingIndex(form.winId())) << "at " << bar->y();
        }
        return bar->y() == 0;
    }, test::kWindowTimeoutMs, 5));
}

// Over the full-screen course the bar belongs to it only while it is in view, and never while
// either is minimised: the course minimised from the menu leaves the bar as it was, the bar
// minimised takes the course off the screen and keeps its own place in the task bar, and
// restored it slides in above the course again.
TEST_F(FloatingWindowsOnX11, ControlBarOverTheFullScreenCourseKeepsItsOwnMinimising)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    constexpr unsigned long kNormal = 1, kIconic = 3; // WM_STATE
    const auto wmState = [&](const QWidget& window) { return x11.cardinal(window.winId(), "WM_STATE").value_or(0); };
    ASSERT_TRUE(test::pointerTo({500, 400}));
    app::Form3& form = open();
    form.C_EnterIndex();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));
    ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
    appearance::FormControl* bar = app::FormControl_Instance();
    ASSERT_TRUE(waitUntil([&] { return bar->y() < -bar->height() && x11.transientFor(bar->winId()) == 0; }));
    const auto slideIn = [&] {
        return test::pointerTo({500, 0}) && waitUntil([&] { return bar->y() == 0; })
            && waitUntil([&] { return x11.transientFor(bar->winId()) == form.winId(); })
            && waitUntil([&] { return x11.stackingIndex(bar->winId()) > x11.stackingIndex(form.winId()); });
    };
    ASSERT_TRUE(slideIn()) << "the bar does not slide in above the course";

    form.menus.Minimiza->trigger();
    ASSERT_TRUE(waitUntil([&] { return wmState(form) == kIconic; }));
    runFor(300);
    EXPECT_EQ(wmState(*bar), kNormal) << "the bar was minimised with the course";
    EXPECT_FALSE(bar->isMinimized());
    ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
    ASSERT_TRUE(waitUntil([&] { return wmState(form) == kNormal && !form.isMinimized(); }));

    ASSERT_TRUE(test::pointerTo({500, 400}));
    ASSERT_TRUE(waitUntil([&] { return bar->y() < -bar->height() && x11.transientFor(bar->winId()) == 0; }))
        << "the hidden bar still belongs to the course";
    ASSERT_TRUE(slideIn());
    ASSERT_TRUE(test::xdotool({QStringLiteral("windowminimize"), QString::number(bar->winId())}));
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) < 0; })) << "the course stays on the screen";
    EXPECT_EQ(wmState(*bar), kIconic);
    EXPECT_EQ(x11.transientFor(bar->winId()), 0u) << "the minimised bar belongs to the course that left the screen";

    ASSERT_TRUE(activateAsAPerson(x11, bar->winId()));
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; })) << "the course does not come back";
    EXPECT_EQ(form.geometry(), form.screen()->geometry());
    ASSERT_TRUE(activateAsAPerson(x11, form.winId()));
    ASSERT_TRUE(test::pointerTo({500, 400}));
    ASSERT_TRUE(waitUntil([&] { return bar->y() < -bar->height(); }));
    EXPECT_TRUE(slideIn()) << "the restored bar does not slide in above the course";
}

} // namespace
