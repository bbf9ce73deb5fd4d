// The sound finder as the main window reaches it.
#include "app/course_windows.h"

#include "app/form3.h"
#include "finder/form_buscar.h"

#include <QPointer>

namespace app {

// The default finder window: created on first use, created afresh after it closed, brought
// forward while it is open. Further finders ("&Nuevo ...") are their own.
finder::FormBuscar* FormBuscar_Show(Form3& form)
{
    static QPointer<finder::FormBuscar> window;
    if (!window)
        window = new finder::FormBuscar(&form);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace app
