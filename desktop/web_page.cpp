#include "desktop/web_page.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace desktop {

bool OpenWebPage(const QString& url)
{
    const QUrl address = QUrl::fromUserInput(url);
    // Only web pages: the opener would as readily start a program named by a file address.
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QProcess::startDetached(opener, {address.toString(QUrl::FullyEncoded)}))
        return true;
    return QDesktopServices::openUrl(address);
}

} // namespace desktop
