#pragma once

// What the X server knows of the windows, read through a connection of the test's own, and the
// pointer and keys driven as a person drives them (xdotool). Include it after the Qt headers:
// Xlib defines names that Qt uses.
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace test {

class XServer {
public:
    XServer() : m_display(XOpenDisplay(nullptr)) {}
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return m_display; }
    Display* display() const { return m_display; }
    Window root() const { return DefaultRootWindow(m_display); }
    Atom atom(const char* name) const { return XInternAtom(m_display, name, False); }

    // The 32-bit items of a window property of this type (any type: AnyPropertyType); none when
    // the property is absent or of another type.
    std::vector<unsigned long> property(Window window, const char* name, Atom type) const
    {
        std::vector<unsigned long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, atom(name), 0, 1024, False, type, &actualType, &format, &count,
                               &remaining, &data)
                == Success
            && data) {
            if ((type == AnyPropertyType || actualType == type) && format == 32) {
                // Xlib hands 32-bit items over in longs, sign-extended.
                const auto* items = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long i = 0; i < count; ++i)
                    values.push_back(items[i] & 0xFFFFFFFFUL);
            }
            XFree(data);
        }
        return values;
    }

    // The first item of a one-number property (_NET_WM_WINDOW_OPACITY, _NET_ACTIVE_WINDOW).
    std::optional<unsigned long> cardinal(Window window, const char* name) const
    {
        const auto values = property(window, name, AnyPropertyType);
        return values.empty() ? std::nullopt : std::optional(values.front());
    }

    // Whether the window manager keeps the window above the others.
    bool above(Window window) const
    {
        const auto states = property(window, "_NET_WM_STATE", XA_ATOM);
        return std::count(states.begin(), states.end(), atom("_NET_WM_STATE_ABOVE")) > 0;
    }

    // Managed client windows from the bottom of the stacking order to the top.
    std::vector<unsigned long> stacking() const { return property(root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW); }

    // Place in the window manager's stacking order, bottom first; -1 when it is not there.
    long stackingIndex(Window window) const
    {
        const auto order = stacking();
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : found - order.begin();
    }

    // The window this one is transient for (WM_TRANSIENT_FOR): the one it belongs to; 0 for none.
    Window transientFor(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
    }

    Window activeWindow() const { return cardinal(root(), "_NET_ACTIVE_WINDOW").value_or(0); }

    // The window's X shape (its bounding region), in window coordinates.
    QRegion shape(Window window) const
    {
        QRegion region;
        int count = 0, ordering = 0;
        if (XRectangle* rects = XShapeGetRectangles(m_display, window, ShapeBounding, &count, &ordering)) {
            for (int i = 0; i < count; ++i)
                region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            XFree(rects);
        }
        return region;
    }

    // The window's top-left corner on the screen.
    QPoint screenPosition(Window window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, window, root(), 0, 0, &x, &y, &child);
        return {x, y};
    }

private:
    Display* m_display;
};

// Runs xdotool with these arguments; whether it succeeded.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the real pointer to a place on the screen.
inline bool pointerTo(QPoint point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

} // namespace test
