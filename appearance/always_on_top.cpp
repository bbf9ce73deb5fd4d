#include "appearance/always_on_top.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace appearance {

void AlwaysOnTop::set(QWidget* window, bool onTop)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* native = window->windowHandle()) {
        // QWidget::setWindowFlags would destroy and re-create a native window (it vanishes for a
        // moment, loses its place in the stacking order and gets a new id); changing the flags
        // of the existing QWindow only updates the window manager's state of it.
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

void showFloatingWindowsAgain(QWidget& owner)
{
    for (QWidget* window : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (window->windowType() == kFloatingWindow && window->isVisible()) {
            window->hide();
            window->show();
        }
    }
}

void SetOwnerWindow(QWidget& window, const QWidget* owner)
{
    // Other platforms may offer the X11 interface without a connection (the offscreen one does).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb") || !window.windowHandle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (owner) {
        const auto ownerId = static_cast<xcb_window_t>(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &ownerId);
    } else {
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}

bool AlwaysOnTop::get(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace appearance
