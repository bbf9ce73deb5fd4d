// The pad on a real X server with a window manager, opened from the main menu and used with the
// real pointer (xdotool): its shape and stacking as the server has them, a stroke, undo, and a
// move by its face.
#include "tests/app/main_window_fixture.h"
#include "tests/pad/pad_fixture.h"

#include <QBitmap>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int timeoutMs = 10000; // generous: the tests share two cores with other builds

// Runs the event loop, blocking between events as the program does (that is when Qt sends its
// buffered requests to the server), until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool pointerTo(QPoint point)
{
    return xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

// What the X server knows of a window, read through a connection of the test's own.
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

    QRegion shape(Window window) const
    {
        QRegion region;
        int count = 0, ordering = 0;
        if (XRectangle* rects = XShapeGetRectangles(m_display, window, ShapeBounding, &count, &ordering)) {
            for (int i = 0; i < count; ++i)
                region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            XFree(rects);
        }
        return region;
    }

    QPoint screenPosition(Window window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return {x, y};
    }

    bool above(Window window) const
    {
        const auto states = property(window, "_NET_WM_STATE", XA_ATOM);
        return std::count(states.begin(), states.end(), XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False)) > 0;
    }

    // Place in the window manager's stacking order, bottom first; -1 when it is not there.
    long stackingIndex(Window window) const
    {
        const auto order = property(DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : found - order.begin();
    }

private:
    std::vector<unsigned long> property(Window window, const char* name, Atom type) const
    {
        std::vector<unsigned long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1024, False, type,
                               &actualType, &format, &count, &remaining, &data)
                == Success
            && data) {
            if (actualType == type && format == 32) {
                const auto* items = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long i = 0; i < count; ++i)
                    values.push_back(items[i] & 0xFFFFFFFFUL);
            }
            XFree(data);
        }
        return values;
    }

    Display* m_display;
};

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int& count) : m_type(type), m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

class PadOnX11 : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(server.connected()) << "no X server on DISPLAY";
        app::Form3& window = open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, timeoutMs));
        window.menus.PracticaEscribir->trigger();
        ASSERT_EQ(test::openPads().size(), 1);
        pad = test::openPads().front();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pad, timeoutMs));
        ASSERT_TRUE(waitUntil([&] { return server.screenPosition(pad->winId()) == QPoint(500, 167); }));
    }

    void TearDown() override { form.reset(); }

    // A point of the canvas on the screen.
    QPoint onCanvas(QPoint point) const { return pad->mask->mapToGlobal(point); }
    QRect ink() const { return test::inkBounds(pad->mask->image(), pad->mask->background()); }

    XServer server;
    QPointer<pad::FormEScribir> pad;
};

TEST_F(PadOnX11, OpensShapedAndAboveTheMainWindow)
{
    const QImage& face = pad::FormEScribir::face();
    const QRegion outline(QBitmap::fromImage(face.createMaskFromColor(face.pixel(0, 0), Qt::MaskInColor)));
    EXPECT_TRUE(waitUntil([&] { return server.shape(pad->winId()).xored(outline).isEmpty(); }))
        << "server shape " << server.shape(pad->winId()).boundingRect().width();
    EXPECT_TRUE(waitUntil([&] { return server.above(pad->winId()); }));
    EXPECT_TRUE(waitUntil(
        [&] { return server.stackingIndex(pad->winId()) > server.stackingIndex(form->winId()); }));
    EXPECT_TRUE(form->menus.PracticaEscribir->isChecked());
}

TEST_F(PadOnX11, AStrokeWithTheLeftButtonLeavesInkAndDeshacerTakesItBack)
{
    // Each movement is let through before the next: the window system folds movements that
    // queue up into one.
    const auto moveTo = [&](QPoint point) {
        return pointerTo(onCanvas(point))
            && waitUntil([&] { return pad->mask->cursorRect() == QRect(point - QPoint(4, 4), QSize(8, 8)); });
    };
    ASSERT_TRUE(moveTo({30, 40}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    for (int x = 31; x <= 61; x += 3)
        ASSERT_TRUE(moveTo({x, 40}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitUntil([&] { return ink().contains(QPoint(61, 40)); }));
    EXPECT_TRUE(ink().contains(QPoint(31, 40)));
    EXPECT_EQ(ink().left(), 31 - 4) << "the press itself draws nothing";
    EXPECT_EQ(pad->undoCount(), 1);
    // Movement without a button draws nothing.
    ASSERT_TRUE(moveTo({100, 100}));
    EXPECT_FALSE(ink().contains(QPoint(100, 100)));

    ASSERT_TRUE(pointerTo(pad->Command2->mapToGlobal(pad->Command2->rect().center())));
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(waitUntil([&] { return ink().isEmpty(); }));
    EXPECT_FALSE(pad->Command2->isEnabled());
}

TEST_F(PadOnX11, DraggingTheFaceMovesThePad)
{
    const QPoint start(500, 167);
    const QPoint grip = start + QPoint(10, 205); // the face below the buttons
    const QPoint distance(-120, 90);
    // The window manager takes the pointer when the pad's move request reaches it: the pointer
    // moves on only after the pad has had the press.
    int presses = 0;
    EventCounter counter(pad, QEvent::MouseButtonPress, presses);
    ASSERT_TRUE(pointerTo(grip));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        pointerTo(grip + distance - QPoint(1, 0));
        pointerTo(grip + distance);
        return server.screenPosition(pad->winId()) == start + distance;
    })) << "the pad is at " << server.screenPosition(pad->winId()).x() << "," << server.screenPosition(pad->winId()).y();
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(waitUntil([&] { return pad->pos() == start + distance; }));
    EXPECT_TRUE(ink().isEmpty());
    EXPECT_EQ(pad->undoCount(), 0);
}

} // namespace
