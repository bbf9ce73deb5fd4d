// The finder on a real X server with a window manager: opened from the main window's menu it
// is cut to its face, floats above the main window, and the syllable it plays is heard on a
// private sound server's null sink.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/form3.h"
#include "finder/form_buscar.h"
#include "tests/finder/audio_measure.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_folder.h"

namespace {

Display* display = nullptr;

// Runs the event loop, blocking between events, until the condition holds or 10 s pass.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::vector<unsigned long> property(Window window, const char* name, Atom type)
{
    std::vector<unsigned long> values;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actualType,
                           &format, &count, &remaining, &data)
            == Success
        && data) {
        if (actualType == type && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(reinterpret_cast<const unsigned long*>(data)[i] & 0xFFFFFFFFUL);
        XFree(data);
    }
    return values;
}

bool above(Window window)
{
    for (unsigned long state : property(window, "_NET_WM_STATE", XA_ATOM))
        if (state == XInternAtom(display, "_NET_WM_STATE_ABOVE", False))
            return true;
    return false;
}

long stackingIndex(Window window)
{
    const auto order = property(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const auto found = std::find(order.begin(), order.end(), window);
    return found == order.end() ? -1 : found - order.begin();
}

QRegion shape(Window window)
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

TEST(FinderX11, OpensFromTheMenuShapedAboveTheMainWindowAndIsHeard)
{
    const bool withSound = !QStandardPaths::findExecutable("pulseaudio").isEmpty()
                           && !QStandardPaths::findExecutable("parec").isEmpty();
    std::unique_ptr<test::SoundServer> server;
    if (withSound) {
        server = std::make_unique<test::SoundServer>();
        ASSERT_TRUE(server->ready()) << server->log().toStdString();
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + server->socket()));
    }
    display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    test::ProgramFolder folder;
    for (const char* part : {"swf", "Midi", "Datos", "rmvb/ma1.rmvb"})
        folder.copyFromProgram(part);

    app::Form3 main(false);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 10000));
    main.menus.BuscarRead->trigger();
    finder::FormBuscar* finder = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<finder::FormBuscar*>(w))
            finder = f;
    ASSERT_TRUE(finder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(finder, 10000));
    const Window id = finder->winId();

    EXPECT_TRUE(waitUntil([&] { return !shape(id).isEmpty(); }));
    EXPECT_FALSE(shape(id).contains(QPoint(0, 0)));
    EXPECT_TRUE(shape(id).contains(QPoint(110, 65)));
    EXPECT_TRUE(waitUntil([&] { return above(id); }));
    EXPECT_TRUE(waitUntil([&] { return stackingIndex(id) > stackingIndex(main.winId()); }));
    // The menu again brings the same window forward.
    main.menus.BuscarRead->trigger();
    int finders = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        finders += qobject_cast<finder::FormBuscar*>(w) != nullptr && w->isVisible();
    EXPECT_EQ(finders, 1);

    if (!withSound)
        GTEST_SKIP() << "heard: needs pulseaudio and parec";
    QProcess recorder;
    QByteArray recording;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, [&] { recording += recorder.readAllStandardOutput(); });
    recorder.start("parec", {"--device=nullsink.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=1",
                             "--latency-msec=20"});
    ASSERT_TRUE(recorder.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !recording.isEmpty(); }));
    auto* text = finder->findChild<QLineEdit*>("Text1");
    QTest::keyClicks(text, "ma");
    finder->chooseTone(1);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return recording.size() > 44100 * 2 * 2; })); // two seconds
    recorder.terminate();
    recorder.waitForFinished(3000);
    std::vector<std::int16_t> samples(std::size_t(recording.size()) / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), recording.constData(), samples.size() * 2);
    const auto [from, to] = test::voiced(samples);
    EXPECT_GT(double(to - from) / test::kRate, 0.2) << "ma1 was not heard";
    EXPECT_NEAR(test::median(test::pitchTrack(samples)), 306, 25);
    finder->closeFinder();
    XCloseDisplay(display);
}

} // namespace
