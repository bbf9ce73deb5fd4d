// The about box on a real X server with a window manager, opened from the main window's menu:
// its X shape is its face's outline, it is 180 of 255 opaque and above the main window, its
// help button opens the help window beneath it, and its face moves it with the left button.
#include "desktop/form_ayuda2.h"
#include "desktop/frm_about.h"
#include "tests/app/main_window_fixture.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kTimeoutMs = 10000; // the tests share two cores with other builds

// Runs the event loop, blocking between events as the program does (that is when Qt sends
// its requests to the X server), until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(kTimeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for a while, for something that should not happen to show itself.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

class AboutBoxOnX11 : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server on DISPLAY";
        MainWindowTest::SetUp();
        QFile::copy(folder.filePath("swf/Inicio.swf"), folder.filePath("swf/Ayuda.swf"));
        open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kTimeoutMs));
    }
    void TearDown() override
    {
        delete desktop::FrmAbout::instance();
        delete desktop::FormAyuda2::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (display)
            XCloseDisplay(display);
    }

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    std::vector<unsigned long> property(Window window, const char* name, Atom type) const
    {
        std::vector<unsigned long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, atom(name), 0, 1024, False, type, &actualType, &format, &count,
                               &remaining, &data)
                == Success
            && data) {
            if (actualType == type && format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    values.push_back(reinterpret_cast<const unsigned long*>(data)[i] & 0xFFFFFFFFUL);
            XFree(data);
        }
        return values;
    }

    long stackingIndex(Window window) const
    {
        const auto order = property(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : found - order.begin();
    }

    bool above(Window window) const
    {
        const auto states = property(window, "_NET_WM_STATE", XA_ATOM);
        return std::count(states.begin(), states.end(), atom("_NET_WM_STATE_ABOVE")) > 0;
    }

    QRegion shape(Window window) const
    {
        QRegion region;
        int count = 0, ordering = 0;
        if (XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering)) {
            for (int i = 0; i < count; ++i)
                region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            XFree(rects);
        }
        return region;
    }

    QPoint placeOnScreen(Window window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y};
    }

    desktop::FrmAbout* openAboutBox()
    {
        form->menus.AcercaDe->trigger();
        desktop::FrmAbout* box = desktop::FrmAbout::instance();
        if (box && QTest::qWaitForWindowExposed(box, kTimeoutMs)
            && waitUntil([&] { return stackingIndex(box->winId()) >= 0; }))
            return box;
        return nullptr;
    }

    Display* display = nullptr;
};

// The face's outline: every pixel that is not of the colour at (0, 0).
QRegion outline(const QImage& face)
{
    QRegion region;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if ((face.pixel(x, y) & 0xFFFFFF) != (face.pixel(0, 0) & 0xFFFFFF))
                region += QRect(x, y, 1, 1);
    return region;
}

TEST_F(AboutBoxOnX11, IsShapedSeeThroughAndAboveTheMainWindow)
{
    desktop::FrmAbout* box = openAboutBox();
    ASSERT_NE(box, nullptr);
    const Window id = box->winId();
    const QRegion expected = outline(desktop::FrmAbout::face());
    EXPECT_TRUE(waitUntil([&] { return shape(id).xored(expected).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return property(id, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL)
                                           == std::vector<unsigned long> {0x01010101UL * 180}; }));
    EXPECT_TRUE(waitUntil([&] { return above(id); }));
    EXPECT_GT(stackingIndex(id), stackingIndex(form->winId()));

    // Raising the main window does not bring it over the box.
    form->raise();
    form->activateWindow();
    waitUntil([&] { return QApplication::activeWindow() == form.get(); });
    settle(200);
    EXPECT_GT(stackingIndex(id), stackingIndex(form->winId()));
}

TEST_F(AboutBoxOnX11, HelpButtonOpensTheHelpWindowBeneathTheBox)
{
    desktop::FrmAbout* box = openAboutBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitUntil([&] { return above(box->winId()); }));
    const QPoint button = placeOnScreen(box->winId()) + box->Command2->geometry().center();
    ASSERT_TRUE(xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"}));

    ASSERT_TRUE(waitUntil([] { return desktop::FormAyuda2::instance() != nullptr; }));
    desktop::FormAyuda2* help = desktop::FormAyuda2::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help, kTimeoutMs));
    EXPECT_TRUE(waitUntil([&] { return stackingIndex(help->winId()) > stackingIndex(form->winId()); }));
    EXPECT_GT(stackingIndex(box->winId()), stackingIndex(help->winId()));
    EXPECT_TRUE(help->Flash1->view()->hasMovie());
}

TEST_F(AboutBoxOnX11, TheArtworkMovesTheBoxWithTheLeftButtonOnly)
{
    desktop::FrmAbout* box = openAboutBox();
    ASSERT_NE(box, nullptr);
    // Away from the screen's edges, where the window manager holds windows back.
    box->move(200, 150);
    ASSERT_TRUE(waitUntil([&] { return placeOnScreen(box->winId()) == QPoint(200, 150); }));

    // The artwork away from the labels and buttons is left of them, below the seal.
    const QPoint artwork(26, 100);
    const struct {
        const char* name;
        QPoint grip; // on the face
        int button;
        bool moves;
    } cases[] = {
        {"right button on the artwork", artwork, 3, false},
        {"left button on a label", box->Label4->geometry().center(), 1, false},
        {"left button on the artwork", artwork, 1, true},
    };
    const QPoint distance(40, 30);
    const auto moveTo = [](QPoint point) {
        return xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint from = placeOnScreen(box->winId());
        const QPoint grip = from + c.grip;
        const QString button = QString::number(c.button);
        ASSERT_TRUE(moveTo(grip));
        ASSERT_TRUE(xdotool({"mousedown", button}));
        // The press has reached the box (and a move request, if any, the window manager).
        ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() != Qt::NoButton; }));
        const QPoint target = grip + distance;
        if (c.moves) {
            EXPECT_TRUE(waitUntil([&] {
                moveTo(target - QPoint(1, 0));
                moveTo(target);
                return placeOnScreen(box->winId()) == from + distance;
            }));
        } else {
            moveTo(target);
        }
        ASSERT_TRUE(xdotool({"mouseup", button}));
        settle(300);
        EXPECT_EQ(placeOnScreen(box->winId()), c.moves ? from + distance : from);
    }
}

} // namespace
