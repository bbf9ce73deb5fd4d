// The control bar and the personalise panel on a real X server with a window manager: the bar
// follows the real pointer (moved by xdotool), and the panel's slider, moved by real keys and a
// real click, changes the main window's opacity property and the settings file.
#include "app/course_windows.h"
#include "appearance/form_control.h"
#include "appearance/form_sistema.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/wait_until.h"

#include <QLabel>
#include <QProcess>
#include <QScrollBar>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <optional>

namespace {

using test::waitUntil;

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool pointerTo(int x, int y)
{
    return xdotool({"mousemove", QString::number(x), QString::number(y)});
}

// What the X server says about the program's windows, read through a connection of our own.
class XServer {
public:
    XServer() : m_display(XOpenDisplay(nullptr)) {}
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return m_display; }

    std::optional<unsigned long> cardinal(Window window, const char* name) const
    {
        std::optional<unsigned long> value;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &remaining, &data)
                == Success
            && data) {
            if (format == 32 && count == 1)
                value = *reinterpret_cast<const unsigned long*>(data) & 0xFFFFFFFFUL;
            XFree(data);
        }
        return value;
    }

    // The place of the window manager's frame around a client window: caption bar and all.
    QRect frame(Window client) const
    {
        Window window = client;
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
                return {};
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            window = parent;
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return {};
        return {attributes.x, attributes.y, attributes.width, attributes.height};
    }

    Window activeWindow() const
    {
        return cardinal(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW").value_or(0);
    }

private:
    Display* m_display;
};

TEST(ControlBarOnX11, SlidesInWhenThePointerTouchesTheTopEdgeAndAwayWhenItLeaves)
{
    XServer server;
    ASSERT_TRUE(server.connected());
    ASSERT_TRUE(pointerTo(500, 400));
    std::int16_t section = 1;
    appearance::FormControl bar(section);
    bar.show();
    const Window id = bar.winId();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Away from the edge the bar leaves the screen, caption bar and all, as far as the window
        // manager lets a program move its window: openbox keeps a tenth of it in view.
        EXPECT_TRUE(waitUntil([&] {
            const QRect frame = server.frame(id);
            return bar.top() == appearance::FormControl::kHiddenTop && frame.bottom() + 1 <= frame.height() / 5;
        })) << bar.top() << qPrintable(QDebug::toString(server.frame(id)));

        ASSERT_TRUE(pointerTo(500, 0));
        EXPECT_TRUE(waitUntil([&] { return server.frame(id).top() >= 0 && server.activeWindow() == id; }))
            << server.frame(id).y();
        EXPECT_EQ(bar.top(), 0);
        EXPECT_EQ(bar.windowTitle(), "Lumavo Control Activado");
        // At the top centre, 400 pixels wide (the screen is 1024 wide).
        EXPECT_EQ(bar.geometry().center().x(), 512);
        EXPECT_EQ(bar.width(), 400);

        ASSERT_TRUE(pointerTo(500, 300));
    }
}

using PanelOnX11 = test::MainWindowTest;

TEST_F(PanelOnX11, TheSliderChangesTheMainWindowsOpacityPropertyAndTheSettingsFile)
{
    XServer server;
    ASSERT_TRUE(server.connected());
    ASSERT_TRUE(pointerTo(500, 300));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->menus.OpcionesPer->trigger();
    appearance::FormSistema* panel = app::FormSistema_Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server.activeWindow() == panel->winId() && panel->Picture1->hasFocus(); }));

    const auto opacityByte = [&](const QWidget* window) {
        return server.cardinal(window->winId(), "_NET_WM_WINDOW_OPACITY").value_or(0xFFFFFFFFUL) >> 24;
    };
    const auto savedLevel = [&] { return folder.read("confg.Ini").split('\n').value(1).trimmed(); };
    EXPECT_TRUE(waitUntil([&] { return opacityByte(panel) == 230; }));

    // Two presses of the keypad's plus: 2% gives 250.
    ASSERT_TRUE(xdotool({"key", "KP_Add", "KP_Add"}));
    EXPECT_TRUE(waitUntil([&] { return opacityByte(form.get()) == 250; })) << opacityByte(form.get());
    EXPECT_EQ(savedLevel(), "250");

    // A click on the slider's right end: 3% gives 247.
    const QPoint rightEnd = panel->HScroll1->mapToGlobal(QPoint(panel->HScroll1->width() - 3, 3));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(rightEnd.x()), QString::number(rightEnd.y()), "click", "1"}));
    EXPECT_TRUE(waitUntil([&] { return opacityByte(form.get()) == 247; })) << opacityByte(form.get());
    EXPECT_EQ(panel->HScroll1->value(), 3);
    EXPECT_EQ(savedLevel(), "247");
    EXPECT_EQ(opacityByte(panel), 230u);
}

TEST_F(PanelOnX11, TheLeftButtonDragsItByItsFaceOrTitleAndTheRightButtonDoesNothing)
{
    XServer server;
    ASSERT_TRUE(server.connected());
    ASSERT_TRUE(pointerTo(500, 300));
    open();
    form->menus.OpcionesPer->trigger();
    appearance::FormSistema* panel = app::FormSistema_Instance();
    ASSERT_NE(panel, nullptr);
    const Window id = panel->winId();
    ASSERT_TRUE(waitUntil([&] {
        return server.activeWindow() == id && server.frame(id).topLeft() == QPoint(400, 400);
    }));

    const auto moveTo = [](QPoint point) { return pointerTo(point.x(), point.y()); };
    // Presses the button at `from` and steps the pointer onto `from + by` until the window has
    // moved by as much (the move follows the pointer once the window manager has taken it), or
    // for a while when it should not move. Returns the window's place after the release.
    const auto drag = [&](QPoint from, QPoint by, Qt::MouseButton button) {
        const QString number = button == Qt::LeftButton ? "1" : "3";
        const QPoint before = server.frame(id).topLeft();
        EXPECT_TRUE(moveTo(from) && xdotool({"mousedown", number}));
        EXPECT_TRUE(waitUntil([&] { return QGuiApplication::mouseButtons() & button; }));
        const auto arrived = [&] {
            moveTo(from + by - QPoint(1, 0));
            moveTo(from + by);
            return server.frame(id).topLeft() == before + by;
        };
        if (button == Qt::LeftButton)
            EXPECT_TRUE(waitUntil(arrived));
        else
            EXPECT_FALSE(waitUntil(arrived, 1000));
        EXPECT_TRUE(xdotool({"mouseup", number}));
        EXPECT_TRUE(waitUntil([&] { return !(QGuiApplication::mouseButtons() & button); }));
        return server.frame(id).topLeft();
    };
    // The face's blank lower left, and the title.
    const QPoint face(400 + 30, 400 + 90);
    EXPECT_EQ(drag(face, {60, 40}, Qt::RightButton), QPoint(400, 400));
    EXPECT_EQ(drag(face, {60, 40}, Qt::LeftButton), QPoint(460, 440));
    const QPoint title = panel->Label1->mapToGlobal(QPoint(10, 8));
    EXPECT_EQ(drag(title, {-100, -50}, Qt::LeftButton), QPoint(360, 390));
    EXPECT_EQ(panel->pos(), QPoint(360, 390));
}

} // namespace
