#include "desktop/first_run.h"

#include "desktop/desktop_shortcut.h"
#include "platform/program_folder.h"

#include <QFileInfo>
#include <QSaveFile>

namespace desktop {
namespace {

QString markerPath()
{
    return platform::userFilePath(u"\\confgAD.Ini");
}

// The marker's one line: the number 1 and CR LF. Only its presence counts.
bool writeMarker()
{
    QSaveFile marker(markerPath());
    return marker.open(QIODevice::WriteOnly) && marker.write("1\r\n") == 3 && marker.commit();
}

void makeShortcut()
{
    writeDesktopShortcut(CommonDesktopPath(), platform::programFolder());
}

} // namespace

void FirstRunSetup()
{
    if (QFileInfo(markerPath()).isFile())
        return;
    // The marker comes first: a start whose launcher fails still counts as done.
    if (!writeMarker())
        return;
    makeShortcut();
}

void CreateDesktopShortcut()
{
    writeMarker();
    makeShortcut();
}

} // namespace desktop
