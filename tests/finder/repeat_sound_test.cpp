// The finder's repeat cycle heard on a private sound server's null sink, recorded from its
// monitor: the clip sounds again every 1.5 s and stops at the first tick after the box is
// unticked, at a text change, and at once when the window closes. Its own executable, because
// Qt connects to the sound server once per process.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "finder/form_buscar.h"
#include "tests/finder/audio_measure.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_folder.h"

using finder::FormBuscar;

namespace {

class FinderSound : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("parec").isEmpty())
            return;
        server = std::make_unique<test::SoundServer>();
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + server->socket()));
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "needs pulseaudio and parec";
        ASSERT_TRUE(server->ready()) << server->log().toStdString();
        folder.copyFromProgram("rmvb/ma1.rmvb");
        folder.copyFromProgram("rmvb/ma3.rmvb");
        window = new FormBuscar;
        window->show();
        window->findChild<QLineEdit*>("Text1")->setText("ma");
    }
    void TearDown() override { delete window.data(); }

    // Records from the sink's monitor through a pipe, read as it comes (parec would keep the
    // last part of a file in its buffers when it is stopped).
    void record()
    {
        QObject::connect(&recorder, &QProcess::readyReadStandardOutput,
                         [this] { recording += recorder.readAllStandardOutput(); });
        recorder.start("parec", {"--device=nullsink.monitor", "--raw", "--format=s16le", "--rate=44100",
                                 "--channels=1", "--latency-msec=20"});
        ASSERT_TRUE(recorder.waitForStarted());
        // The stream is connected once silence flows.
        QTRY_VERIFY_WITH_TIMEOUT(!recording.isEmpty(), 10000);
        recordingClock.start();
    }
    void stopRecording()
    {
        // Everything up to now has arrived before the recorder stops.
        const qint64 wanted = (recordingClock.elapsed() + 200) * test::kRate / 1000 * 2;
        QTRY_VERIFY_WITH_TIMEOUT(recording.size() >= wanted, 10000);
        recorder.terminate();
        recorder.waitForFinished(3000);
        recording += recorder.readAllStandardOutput();
        samples.resize(std::size_t(recording.size()) / 2);
        if (!samples.empty())
            std::memcpy(samples.data(), recording.constData(), samples.size() * 2);
    }
    // The recording's sound onsets, in seconds from its start: a 10 ms window louder than 3 %
    // of full scale after at least 200 ms without one.
    std::vector<double> onsets() const
    {
        std::vector<double> found;
        const std::size_t w = test::kRate / 100;
        double lastLoud = -1;
        for (std::size_t i = 0; i + w <= samples.size(); i += w) {
            if (test::rms(samples, i, w) < 1000)
                continue;
            const double t = double(i) / test::kRate;
            if (lastLoud < 0 || t - lastLoud > 0.2)
                found.push_back(t);
            lastLoud = t;
        }
        return found;
    }
    void chooseRepeatAndPlay(int tone)
    {
        window->chooseTone(tone);
        window->findChild<QCheckBox*>("Check1")->click();
        window->play();
    }

    static std::unique_ptr<test::SoundServer> server;
    test::ProgramFolder folder;
    QPointer<FormBuscar> window;
    QProcess recorder;
    QByteArray recording;
    QElapsedTimer recordingClock;
    std::vector<std::int16_t> samples;
};

std::unique_ptr<test::SoundServer> FinderSound::server;

TEST_F(FinderSound, RepeatSoundsEveryClipTimeUntilUnticked)
{
    record();
    QElapsedTimer clock;
    clock.start();
    chooseRepeatAndPlay(1);
    QTest::qWait(3300 - int(clock.elapsed()));
    window->findChild<QCheckBox*>("Check1")->click(); // the tick at 4.5 s silences and stops
    QTest::qWait(5600 - int(clock.elapsed()));
    EXPECT_FALSE(window->clipTimerActive());
    stopRecording();
    const std::vector<double> heard = onsets();
    ASSERT_EQ(heard.size(), 3u) << "heard at 0, 1.5 and 3 s and not after unticking; heard at " << ::testing::PrintToString(heard);
    EXPECT_NEAR(heard[1] - heard[0], 1.5, 0.12);
    EXPECT_NEAR(heard[2] - heard[1], 1.5, 0.12);
}

TEST_F(FinderSound, TypingEndsTheCycle)
{
    record();
    chooseRepeatAndPlay(1);
    QTest::qWait(700);
    QTest::keyClick(window->findChild<QLineEdit*>("Text1"), Qt::Key_Backspace);
    QTest::qWait(2500);
    stopRecording();
    EXPECT_EQ(onsets().size(), 1u);
}

TEST_F(FinderSound, ClosingSilencesTheClipAtOnce)
{
    record();
    window->chooseTone(3); // ma3 holds its voice for about 0.75 s
    window->play();        // heard whole: the output is open
    QTest::qWait(1700);
    window->play();
    QTest::qWait(500); // the voice has begun: it starts 0.1 s into the clip, heard 0.2 s later
    window->closeFinder();
    QTest::qWait(1200);
    stopRecording();
    const std::vector<double> heard = onsets();
    ASSERT_EQ(heard.size(), 2u) << ::testing::PrintToString(heard);
    // How long each hearing stays loud.
    auto loudFor = [this](double from) {
        const std::size_t w = test::kRate / 100;
        std::size_t i = std::size_t(from * test::kRate);
        while (i + w <= samples.size() && test::rms(samples, i, w) >= 1000)
            i += w;
        return double(i) / test::kRate - from;
    };
    EXPECT_GT(loudFor(heard[0]), 0.6);
    EXPECT_LT(loudFor(heard[1]), 0.45) << "the voice went on after the window closed";
}

} // namespace
