// The song window on a real X server with a window manager, over a full-screen main window, with
// its sound going to a private sound server. Its own executable: Qt connects to the sound server
// once per process, and PULSE_SERVER has to point at ours before that.
#include "app/form3.h"
#include "platform/media_player.h"
#include "platform/movie_player.h"
#include "sound/qor_music.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_folder.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/x_server.h"

namespace {

using test::runFor;
using test::waitUntil;

double rms(const QByteArray& pcm)
{
    double sum = 0;
    const qsizetype count = pcm.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        std::int16_t sample;
        std::memcpy(&sample, pcm.constData() + 2 * i, 2);
        sum += double(sample) * sample;
    }
    return count > 0 ? std::sqrt(sum / double(count)) : 0;
}

// What the sound server plays while the program runs for `ms`.
QByteArray record(const test::SoundServer& server, const QString& name, int ms)
{
    QProcess recorder;
    recorder.start("parec", {"--device=nullsink.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                             "--latency-msec=50", server.path(name)});
    recorder.waitForStarted();
    runFor(ms);
    recorder.terminate();
    recorder.waitForFinished(3000);
    QFile file(server.path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

sound::QorMusic* songWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* song = qobject_cast<sound::QorMusic*>(window))
            return song;
    }
    return nullptr;
}

TEST(SongWindowOnX11, IsKeptAboveAndIsHeardWhileTheMusicIsStopped)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    const bool withSound = !QStandardPaths::findExecutable("pulseaudio").isEmpty()
        && !QStandardPaths::findExecutable("parec").isEmpty();
    std::unique_ptr<test::SoundServer> server;
    if (withSound) {
        server = std::make_unique<test::SoundServer>();
        ASSERT_TRUE(server->ready()) << server->log().toStdString();
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + server->socket()));
    }

    test::ProgramFolder folder;
    for (const char* part : {"swf", "Midi", "Datos", "Music"})
        folder.copyFromProgram(part);
    folder.write("confg.Ini", "100\r\n255\r\n-1\r\n1\r\n"); // full screen, sound on
    app::Form3 form(withSound);
    form.show();
    form.C_EnterIndex();
    emit form.Flash1->FSCommand(QStringLiteral("FormAnexos"), QStringLiteral("w"));
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(form.winId()) >= 0; }));

    emit form.Flash1->FSCommand(QStringLiteral("Sur_del_rio"), QStringLiteral("s"));
    QPointer<sound::QorMusic> song = songWindow();
    ASSERT_TRUE(song);
    const WId songId = song->winId();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(songId) >= 0; }));
    EXPECT_TRUE(waitUntil([&] { return x11.above(songId); }));
    EXPECT_EQ(form.WindowsMediaPlayer1->state(), platform::MediaPlayer::State::Stopped);

    if (!withSound)
        GTEST_SKIP() << "the sound part needs pulseaudio and parec";
    // The music player is stopped in both recordings; only the song window differs.
    const QByteArray withSong = record(*server, "song.raw", 2500);
    form.menus.SonidoP->trigger(); // sound off, so closing the song brings no music back
    song->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(song);
    EXPECT_EQ(form.WindowsMediaPlayer1->state(), platform::MediaPlayer::State::Stopped);
    const QByteArray without = record(*server, "quiet.raw", 1500);
    ASSERT_GT(withSong.size(), 0);
    EXPECT_GT(rms(withSong), 100.0);
    EXPECT_LT(rms(without), 10.0);
}

// The window manager treats the active, undecorated, screen-sized course as full screen and lifts
// it above every window that is only kept above; the song window has to belong to the course to
// go along with it.
TEST(SongWindowOnX11, StaysAboveTheFullScreenCourseWhenTheCourseIsActivated)
{
    const test::XServer x11;
    ASSERT_TRUE(x11.connected()) << "no X server on DISPLAY";
    test::ProgramFolder folder;
    for (const char* part : {"swf", "Midi", "Datos", "Music"})
        folder.copyFromProgram(part);
    folder.write("confg.Ini", "100\r\n255\r\n-1\r\n1\r\n"); // full screen, sound on
    app::Form3 form(false);
    form.show();
    form.C_EnterIndex();
    emit form.Flash1->FSCommand(QStringLiteral("FormAnexos"), QStringLiteral("w"));
    emit form.Flash1->FSCommand(QStringLiteral("Sur_del_rio"), QStringLiteral("s"));
    QPointer<sound::QorMusic> song = songWindow();
    ASSERT_TRUE(song);
    const WId songId = song->winId();
    ASSERT_TRUE(waitUntil([&] { return x11.stackingIndex(songId) >= 0 && x11.stackingIndex(form.winId()) >= 0; }));
    // The window manager keeps a window above the one it is transient for, whatever their layers.
    EXPECT_EQ(x11.transientFor(songId), form.winId());
    // Activated as a person does it, from a task bar: the window manager may refuse a request
    // from the program itself while another of its windows has the focus.
    ASSERT_TRUE(test::xdotool({"windowactivate", QString::number(form.winId())}));
    ASSERT_TRUE(waitUntil([&] { return x11.activeWindow() == form.winId(); }));
    runFor(300);
    EXPECT_GT(x11.stackingIndex(songId), x11.stackingIndex(form.winId()))
        << "the song window went behind the full-screen course";
    EXPECT_TRUE(x11.above(songId));
    EXPECT_EQ(song->pos(), QPoint(30, 20)); // the frame's corner, as with any top-level window
    EXPECT_EQ(x11.screenPosition(songId), song->geometry().topLeft());
    EXPECT_EQ(song->size(), QSize(600, 465));
}

} // namespace
