#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace test {

// Generous: the tests share two cores with other builds.
constexpr int kWindowTimeoutMs = 10000;

// Runs the event loop, timers and all, until the condition holds or the time is up. The loop
// blocks between events as the program's own does: that is when Qt sends its buffered requests
// to the X server (QTest::qWaitFor never blocks, and a request can then wait in the buffer for
// good).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWindowTimeoutMs)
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

} // namespace test
