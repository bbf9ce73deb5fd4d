#include "sound/qor_music.h"

#include "appearance/always_on_top.h"
#include "platform/movie_player.h"
#include "platform/program_folder.h"
#include "platform/screen_units.h"
#include "sound/songs.h"

#include <QCloseEvent>

#include <cmath>

namespace sound {
namespace {

// Place and sizes in twips: the window at (450, 300), 9000 x 6975; the player at its top left,
// 9000 x 6750.
constexpr QRectF kWindow{450, 300, 9000, 6975};
constexpr QSizeF kPlayer{9000, 6750};
// Frame the host's frame counter (from 0) moves the eight marked songs to.
constexpr int kSongStartFrame = 24;

int toPixels(const platform::ScreenUnits& units, double twips)
{
    return static_cast<int>(std::nearbyint(units.toPixels(twips)));
}

} // namespace

QorMusic::QorMusic(QWidget* parent)
    : QWidget(parent, appearance::kFloatingWindow), Flash1(new platform::MoviePlayer(this))
{
    setObjectName(QStringLiteral("QorMusic"));
    setWindowTitle(QStringLiteral("Music Qor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The strip below the player shows the same black as the player's own background.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    Flash1->setObjectName(QStringLiteral("Flash1"));
    Form_Load();
}

void QorMusic::Form_Load()
{
    const auto units = platform::ScreenUnits::of(this);
    move(toPixels(units, kWindow.x()), toPixels(units, kWindow.y()));
    resize(toPixels(units, kWindow.width()), toPixels(units, kWindow.height()));
    Flash1->setGeometry(0, 0, toPixels(units, kPlayer.width()), toPixels(units, kPlayer.height()));
    Flash1->setMenu(false);
    appearance::AlwaysOnTop::set(this, true);
}

void QorMusic::playSong(const Song& song)
{
    show();
    raise();
    activateWindow();
    setWindowTitle(QLatin1String(song.caption));
    Flash1->setMovie(platform::resolveProgramPath(QString::fromLatin1(song.movie)));
    if (song.startsAtFrame24) {
        Flash1->setFrameNum(kSongStartFrame);
        Flash1->play();
    }
    emit musicStopRequested();
}

void QorMusic::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace sound
