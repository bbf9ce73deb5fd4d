#pragma once

#include <QtCore/qnamespace.h>

class QWidget;

namespace appearance {

// The window type of a window that floats above the main window it serves: made with that window
// as its parent, it is a tool window of it, which the window manager keeps above its parent and
// which is destroyed with it. Kept above only by the "stay on top" flag, it could fall behind
// the main window in full-screen mode: a window manager may treat an active, undecorated window
// the size of the screen as full screen and lift it into a layer above every "stay on top"
// window, taking along only the windows that belong to it. On X11 a window belongs to another
// through WM_TRANSIENT_FOR, which Qt writes for tool windows and dialogs, never for a plain
// Qt::Window, whatever its parent.
inline constexpr Qt::WindowType kFloatingWindow = Qt::Tool;

// Shows the open floating windows of `owner` again, once the owner is back on the screen after
// leaving it (hidden, not minimised): while a window is off the screen the window manager
// forgets which windows belong to it, and learns it anew only from windows shown after it.
void showFloatingWindowsAgain(QWidget& owner);

// Makes `window` belong to `owner` for the window manager, or to no window when `owner` is null,
// keeping the window's own type (its caption, its task bar entry, its own minimising): on X11 it
// writes WM_TRANSIENT_FOR at once, which Qt writes only for tool windows and dialogs and only
// when they are shown. The window manager then keeps `window` above `owner`, also when `owner`
// is a full-screen window, but minimises the two together. It forgets the link when `owner`
// leaves the screen: shown again, `owner` has to be named again. Does nothing off X11.
void SetOwnerWindow(QWidget& window, const QWidget* owner);

// Whether a window floats above all ordinary windows, its own and other programs' alike.
struct AlwaysOnTop {
    // Sets or clears the flag on the same native window: its shape, opacity, place and size stay
    // as they are and it is neither hidden nor re-created. A shown window is also activated and
    // raised, to the top of the floating windows when the flag is set. Setting it before the
    // first show makes the window open on top.
    static void set(QWidget* window, bool onTop);
    // The value last set; false before the first setting.
    static bool get(const QWidget* window);
};

} // namespace appearance
