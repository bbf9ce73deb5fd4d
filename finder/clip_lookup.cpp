#include "finder/clip_lookup.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>

namespace finder {
namespace {

bool safeInName(QChar c)
{
    switch (c.unicode()) {
    case '/': case '\\': case '*': case '?': case '|': case '<': case '>': case ':': case '"': case 0x7F:
        return false;
    default:
        return c.unicode() >= 0x20;
    }
}

// An ordinary file (a symbolic link counts by what it names): not a folder, device or pipe.
bool isOrdinaryFile(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The clip folder's file names by their lower-case form (hidden files left out). The listing is
// kept while the folder's change time stays the same, so a missed name costs one more status
// call, and a clip added or removed is seen at once.
QHash<QString, QString> namesIgnoringCase(const QString& clips)
{
    static QString listedFolder;
    static struct timespec listedChange {};
    static QHash<QString, QString> names;
    struct stat status;
    if (::stat(QFile::encodeName(clips).constData(), &status) != 0)
        return {};
    if (clips != listedFolder || status.st_ctim.tv_sec != listedChange.tv_sec || status.st_ctim.tv_nsec != listedChange.tv_nsec) {
        names.clear();
        for (const QString& entry : QDir(clips).entryList(QDir::Files))
            names.insert(entry.toLower(), entry);
        listedFolder = clips;
        listedChange = status.st_ctim;
    }
    return names;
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
    if (const QString path = clips + name; isOrdinaryFile(path))
        return path;
    const QString entry = namesIgnoringCase(clips).value(name.toLower());
    return !entry.isEmpty() && isOrdinaryFile(clips + entry) ? clips + entry : QString();
}

} // namespace finder
