// The writing pad as the main window reaches it.
#include "app/course_windows.h"

#include "app/form3.h"
#include "pad/form_escribir.h"

#include <QAction>
#include <QPointer>

namespace app {

namespace {

// The pad that the main menu shows and the main window minimises and restores. Further pads made
// from the pad's own menu are nobody's concern here, and do not touch the mark.
QPointer<pad::FormEScribir> defaultPad;

pad::FormEScribir& defaultPadFor(Form3& form)
{
    if (!defaultPad) {
        auto* pad = new pad::FormEScribir(&form);
        QAction* practicaEscribir = form.menus.PracticaEscribir;
        QObject::connect(pad, &pad::FormEScribir::opened, practicaEscribir, [practicaEscribir] {
            practicaEscribir->setChecked(true);
        });
        QObject::connect(pad, &pad::FormEScribir::closed, practicaEscribir, [practicaEscribir] {
            practicaEscribir->setChecked(false);
        });
        defaultPad = pad;
    }
    return *defaultPad;
}

} // namespace

void FormEScribir_SetMinimised(Form3& form, bool minimised)
{
    // A hidden pad takes the state without being shown.
    pad::FormEScribir& pad = defaultPadFor(form);
    pad.setWindowState(minimised ? pad.windowState() | Qt::WindowMinimized : pad.windowState() & ~Qt::WindowMinimized);
}

void FormEScribir_Show(Form3& form)
{
    pad::FormEScribir& pad = defaultPadFor(form);
    pad.setWindowState(pad.windowState() & ~Qt::WindowMinimized);
    pad.show();
    pad.raise();
    pad.activateWindow();
}

} // namespace app
