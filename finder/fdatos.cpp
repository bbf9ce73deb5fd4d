#include "finder/fdatos.h"

#include <QCoreApplication>


namespace finder {
namespace {

const char* const kNames[] = {"Tono0",     "Tono1",     "Tono2",     "Tono3",     "Tono4",     "TonoMove0",
                              "TonoMove1", "TonoMove2", "TonoMove3", "TonoMove4", "Picture0",  "Picture1",
                              "Picture2",  "Picture3",  "Picture4",  "UuQor",     "UUQor1",    "UUmove",
                              "Image1",    "Image2",    "Image3",    "CerrarEnd", "CerrarEndmove", "CerrarEnddown"};

// The pictures are built into the program (finder/CMakeLists.txt): bitmaps, and GIFs for the
// pictures with transparent parts.
QPixmap read(const QString& name)
{
    QPixmap pixmap(QStringLiteral(":/finder/%1.bmp").arg(name));
    return pixmap.isNull() ? QPixmap(QStringLiteral(":/finder/%1.gif").arg(name)) : pixmap;
}

} // namespace

std::optional<QHash<QString, QPixmap>>& Fdatos::store()
{
    static std::optional<QHash<QString, QPixmap>> pictures;
    return pictures;
}

QPixmap Fdatos::picture(const QString& name)
{
    std::optional<QHash<QString, QPixmap>>& pictures = store();
    if (!pictures) {
        pictures.emplace();
        for (const char* n : kNames)
            pictures->insert(QString::fromLatin1(n), read(QString::fromLatin1(n)));
        // Pixmaps must go before the application's graphics do.
        static const bool unloadAtExit = (qAddPostRoutine(&Fdatos::unload), true);
        Q_UNUSED(unloadAtExit);
    }
    return pictures->value(name);
}

void Fdatos::unload()
{
    store().reset();
}

bool Fdatos::isLoaded()
{
    return store().has_value();
}

QPixmap Fdatos::resting(const QString& name)
{
    return read(name);
}

} // namespace finder
