#include "desktop/form_ayuda2.h"

#include "desktop/default_window.h"
#include "platform/movie_player.h"
#include "platform/program_folder.h"
#include "platform/screen_units.h"

#include <QCloseEvent>
#include <QScreen>

namespace desktop {
namespace {

// Outer size of the window and the player's place in it, in twips: 700 × 530 and 700 × 500
// pixels at 96 dpi, the player filling the area below the title bar.
constexpr QSizeF kWindowSize(10500, 7950);
constexpr QRectF kPlayerRect(0, 0, 10500, 7500);

QPointer<FormAyuda2>& openWindow()
{
    static QPointer<FormAyuda2> window;
    return window;
}

} // namespace

FormAyuda2::FormAyuda2()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , Flash1(new platform::MoviePlayer(this))
{
    setObjectName(QStringLiteral("FormAyuda2"));
    Flash1->setObjectName(QStringLiteral("Flash1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ayuda - Lumavo"));
    Form_Load();
}

void FormAyuda2::Form_Load()
{
    const platform::ScreenUnits units = platform::ScreenUnits::of(this);
    // The frame is the window manager's: the fixed client area is the player's, and the window
    // is centred by the outer size it has with a title bar of the usual height.
    const QRect player = units.toPixels(kPlayerRect).toRect();
    Flash1->setGeometry(player);
    setFixedSize(player.size());
    if (const QScreen* screen = this->screen()) {
        QRect outer(QPoint(), units.toPixels(kWindowSize).toSize());
        outer.moveCenter(screen->availableGeometry().center());
        move(outer.topLeft());
    }
    Flash1->setMovie(platform::resolveProgramPath(u"\\swf\\Ayuda.swf"));
    Flash1->setMenu(false);
}

FormAyuda2* FormAyuda2::open()
{
    return showDefaultWindow(openWindow(), [] { return new FormAyuda2; });
}

FormAyuda2* FormAyuda2::instance()
{
    return openWindow();
}

void FormAyuda2::closeEvent(QCloseEvent* event)
{
    // The window is deleted only once control is back in the event loop: an opening before then
    // must already make a new one.
    if (openWindow() == this)
        openWindow().clear();
    QWidget::closeEvent(event);
}

} // namespace desktop
