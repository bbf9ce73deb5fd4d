#include "desktop/desktop_shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace desktop {
namespace {

// The program file the launcher starts is the fixed name beside the marker, not whatever name
// the running file happens to have.
constexpr QLatin1StringView kProgramFile("Lumavo");
constexpr QLatin1StringView kIconFile("Lumavo.png");
constexpr QLatin1StringView kShortcutFile("Lumavo.desktop");

// A string value of a desktop entry: backslashes and control characters become escapes.
QString escapeValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\t': escaped += QLatin1String("\\t"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// One argument of the Exec key, always quoted so that spaces and the shell's characters in a
// folder name stay part of the path; '%' is doubled so that it is not read as a field code.
QString quotedExecArgument(const QString& argument)
{
    QString quoted(QLatin1Char('"'));
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        else if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// Marks the launcher as one the learner trusts, where the desktop asks for that besides the
// executable bit (GNOME's file manager and desktop icons read this file attribute).
void markTrusted(const QString& path)
{
    if (qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"))
        return;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty())
        QProcess::startDetached(gio, {QStringLiteral("set"), path, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
}

} // namespace

QString CommonDesktopPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QByteArray desktopEntryText(const QString& programFolder)
{
    const QDir folder(programFolder);
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n"
                                  "Name=Lumavo\n"
                                  "GenericName=Curso de chino mandarín\n"
                                  "Comment=Curso de chino mandarín para hispanohablantes\n");
    text += QLatin1String("Exec=") + escapeValue(quotedExecArgument(folder.filePath(kProgramFile))) + QLatin1Char('\n');
    text += QLatin1String("Path=") + escapeValue(folder.path()) + QLatin1Char('\n');
    text += QLatin1String("Icon=") + escapeValue(folder.filePath(kIconFile)) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Education;Languages;\n");
    return text.toUtf8();
}

bool writeDesktopShortcut(const QString& desktopFolder, const QString& programFolder)
{
    // An empty desktop path would put the launcher at the root of the file system.
    if (desktopFolder.isEmpty() || !QFileInfo(desktopFolder).isDir())
        return false;
    const QString path = QDir(desktopFolder).filePath(kShortcutFile);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(desktopEntryText(programFolder)) < 0 || !file.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    markTrusted(path);
    return true;
}

} // namespace desktop
