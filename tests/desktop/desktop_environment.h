#pragma once

// What the desktop routines find around them, made up for one test: a home folder with or
// without a desktop folder, and a URL opener on PATH that records what it is given.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace test {

// Sets an environment variable for the object's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A home folder of its own, whose desktop folder is ~/Desktop unless user-dirs.dirs names
// another. No desktop session is named, so nothing asks a desktop's file manager about files.
class TestHome {
public:
    TestHome()
        : m_home("HOME", QFile::encodeName(m_dir.path()))
        , m_config("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(".config")))
        , m_session("XDG_CURRENT_DESKTOP", QByteArray())
    {
        qunsetenv("XDG_CURRENT_DESKTOP");
        QDir(m_dir.path()).mkpath(".config");
    }

    QString path(const QString& relative = {}) const { return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative); }
    void makeFolder(const QString& relative) const { QDir(m_dir.path()).mkpath(relative); }
    // The desktop's user directories file, as xdg-user-dirs writes it.
    void setUserDirs(const QByteArray& lines) const
    {
        QFile file(m_dir.filePath(".config/user-dirs.dirs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }

private:
    QTemporaryDir m_dir;
    ScopedVariable m_home;
    ScopedVariable m_config;
    ScopedVariable m_session;
};

// "xdg-open" on PATH as a script that appends each argument it gets as one line to a file.
// With `present` false PATH holds no opener at all.
class StandInOpener {
public:
    explicit StandInOpener(bool present = true)
        : m_path("PATH", QFile::encodeName(m_dir.path()) + (present ? ":/usr/bin:/bin" : ""))
    {
        if (!present)
            return;
        QFile script(m_dir.filePath("xdg-open"));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$0.args\"; done\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // The arguments recorded so far, once `count` of them have arrived (the opener runs on its
    // own, after the call that started it has returned).
    QStringList arguments(int count) const
    {
        QStringList lines;
        const bool arrived = QTest::qWaitFor([&] {
            lines = recorded();
            return lines.size() >= count;
        }, 10000);
        Q_UNUSED(arrived); // the caller compares what came
        return lines;
    }
    // What has arrived by now, without waiting.
    QStringList recorded() const
    {
        QFile file(m_dir.filePath("xdg-open.args"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    ScopedVariable m_path;
};

// What desktop-file-validate says about a desktop entry: empty when it accepts it without a
// remark, otherwise its messages (or why it could not run).
inline QString desktopFileRemarks(const QString& path)
{
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    if (!validate.waitForFinished(20000))
        return QStringLiteral("desktop-file-validate did not run: ") + validate.errorString();
    const QString output = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("rejected") : output;
    return output;
}

} // namespace test
