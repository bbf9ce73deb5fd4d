#pragma once

#include <QString>

namespace finder {

// The clip of a syllable in a tone: the file rmvb/<text><tone>[u].rmvb of the program folder.
struct ClipChoice {
    QString text;      // as typed: not trimmed, case kept
    int tone = 0;      // 0 to 4
    bool umlaut = false;
};

// The clip's file name, "ma3.rmvb" or "nu3u.rmvb"; empty when the text cannot be part of a
// file name in the clip folder (a path separator, "..", a leading dot, NUL or another control
// character, or a character a file name cannot hold or that patterns use: * ? | < > : ").
QString clipFileName(const ClipChoice& choice);

// The clip's path in `folder` (the program folder): an ordinary file of that name in its
// rmvb/ folder, the name matched without regard to letter case. Empty when there is none; a
// folder or a hidden file of that name does not count. Asks the file system every time (a
// listing of the folder for names in other letters is reused while the folder is unchanged).
QString findClip(const QString& folder, const ClipChoice& choice);

} // namespace finder
