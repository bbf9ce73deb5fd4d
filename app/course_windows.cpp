// The windows listed in course_windows.h are added one at a time, each in its own folder. Until
// a window exists, the main window's requests to it change nothing, so the course runs without it.
#include "app/course_windows.h"

#include "pad/form_escribir.h"

#include <QAction>
#include <QPointer>

namespace app {

void FirstRunSetup() {}
void CreateDesktopShortcut() {}

void FormControl_Show() {}
void FormControl_SetCaption(const QString&) {}
void FormControl_FollowMinimised(bool) {}
void FormControl_Call() {}

void FormSistema_SetMinimised(bool) {}
void FormSistema_SetShown(bool) {}
namespace {

// The pad that the main menu shows and the main window minimises and restores. Further pads made
// from the pad's own menu are nobody's concern here, and do not touch the mark.
QPointer<pad::FormEScribir> defaultPad;

pad::FormEScribir& defaultPadFor(QAction* practicaEscribir)
{
    if (!defaultPad) {
        auto* pad = new pad::FormEScribir;
        QObject::connect(pad, &pad::FormEScribir::opened, practicaEscribir, [practicaEscribir] {
            practicaEscribir->setChecked(true);
        });
        QObject::connect(pad, &pad::FormEScribir::closed, practicaEscribir, [practicaEscribir] {
            practicaEscribir->setChecked(false);
        });
        // The pad closes with the main window that owns the menu.
        QObject::connect(practicaEscribir, &QObject::destroyed, [pad = QPointer(pad)] { delete pad.data(); });
        defaultPad = pad;
    }
    return *defaultPad;
}

} // namespace

void FormEScribir_SetMinimised(bool minimised, QAction* practicaEscribir)
{
    // A hidden pad takes the state without being shown.
    pad::FormEScribir& pad = defaultPadFor(practicaEscribir);
    pad.setWindowState(minimised ? pad.windowState() | Qt::WindowMinimized : pad.windowState() & ~Qt::WindowMinimized);
}

void FormEScribir_Show(QAction* practicaEscribir)
{
    pad::FormEScribir& pad = defaultPadFor(practicaEscribir);
    pad.setWindowState(pad.windowState() & ~Qt::WindowMinimized);
    pad.show();
    pad.raise();
    pad.activateWindow();
}
void FormBuscar_Show() {}
void FormAyuda2_Show() {}
void FrmAbout_Show() {}
void QorMusic_PlaySong(const sound::Song&) {}

} // namespace app
