#include "finder/clip_lookup.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace finder {
namespace {

bool safeInName(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\*?|<>:\"");
    return c.unicode() >= 0x20 && c.unicode() != 0x7F && !forbidden.contains(c);
}

// An ordinary file (a symbolic link counts by what it names): not a folder, device or pipe.
bool isOrdinaryFile(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

QString clipFileName(const ClipChoice& choice)
{
    const QString& text = choice.text;
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.contains(QLatin1String("..")))
        return {};
    for (QChar c : text)
        if (!safeInName(c))
            return {};
    if (choice.tone < 0 || choice.tone > 4)
        return {};
    return text + QChar(u'0' + choice.tone) + (choice.umlaut ? QStringLiteral("u.rmvb") : QStringLiteral(".rmvb"));
}

QString findClip(const QString& folder, const ClipChoice& choice)
{
    const QString name = clipFileName(choice);
    if (name.isEmpty())
        return {};
    const QString clips = folder + QStringLiteral("/rmvb/");
    // The clips are written in lower case: the exact name and the lower-case one are the quick
    // tries; only a name in other letters needs the folder listed.
    for (const QString& tried : {name, name.toLower()})
        if (isOrdinaryFile(clips + tried))
            return clips + tried;
    const QStringList entries = QDir(clips).entryList(QDir::Files); // hidden files are left out
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && isOrdinaryFile(clips + entry))
            return clips + entry;
    return {};
}

} // namespace finder
