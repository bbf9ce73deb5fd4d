#pragma once

#include <QString>

namespace desktop {

// The learner's desktop folder, without a trailing separator: the folder the desktop's user
// directories name for it (XDG_DESKTOP_DIR in user-dirs.dirs, as `xdg-user-dir DESKTOP` reads
// it), otherwise ~/Desktop. Empty when there is no home folder to find it from. The folder
// itself may not exist.
QString CommonDesktopPath();

// The launcher that starts the program file "Lumavo" in `programFolder`, in that folder, with
// the course's icon beside it ("Lumavo.png"), as the text of a freedesktop desktop entry.
QByteArray desktopEntryText(const QString& programFolder);

// Writes that launcher as "Lumavo.desktop" into `desktopFolder`, replacing any earlier one in
// one step, and marks it executable and trusted so that the desktop starts it when opened.
// Writes nothing and returns false when the folder is empty or missing or the file cannot be
// written.
bool writeDesktopShortcut(const QString& desktopFolder, const QString& programFolder);

} // namespace desktop
