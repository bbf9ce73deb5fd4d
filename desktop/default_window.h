#pragma once

#include <QPointer>
#include <QWidget>

namespace desktop {

// Shows the one default instance of a window class: creates it with `create` when none is
// open, otherwise brings the open one back from the task bar; either way it comes to the front
// and becomes active. The window forgets itself in `window` when it closes.
template <class Window, class Create>
Window* showDefaultWindow(QPointer<Window>& window, Create create)
{
    if (!window)
        window = create();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace desktop
