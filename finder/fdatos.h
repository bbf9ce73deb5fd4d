#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

#include <optional>

namespace finder {

// The picture store of the sound finders: the pictures of their buttons in every state (tone
// buttons at rest "Tono0".."Tono4", under the pointer "TonoMove0".., chosen "Picture0"..; the ü
// key "UuQor", "UUQor1", "UUmove"; the play picture "Image1".."Image3"; the close picture
// "CerrarEnd", "CerrarEndmove", "CerrarEnddown"). One store serves every finder window: it is
// loaded when a window first asks for a picture and unloaded whenever any finder window closes;
// the next request loads it again, with the same pictures.
class Fdatos {
public:
    // The named picture; a null pixmap for a name the store does not hold.
    static QPixmap picture(const QString& name);
    static void unload();
    static bool isLoaded();

    // A finder's control shows the picture it starts with without the store: the same artwork.
    static QPixmap resting(const QString& name);

private:
    static std::optional<QHash<QString, QPixmap>>& store();
};

} // namespace finder
