#include "pad/undo_history.h"

#include <utility>

namespace pad {

UndoHistory::UndoHistory(const QImage& blank)
{
    // Each slot gets pixels of its own, so that a slot handed back to the canvas can be drawn on
    // without touching the others.
    for (QImage& slot : m_slots)
        slot = blank.copy();
}

void UndoHistory::push(const QImage& canvas)
{
    if (m_count < kSteps)
        ++m_count;
    // Moving the older slots along shares their pixels; only the canvas is copied, so that the
    // strokes that follow change the canvas alone.
    m_slots[2] = std::move(m_slots[1]);
    m_slots[1] = std::move(m_slots[0]);
    m_slots[0] = canvas.copy();
}

std::optional<QImage> UndoHistory::pop()
{
    if (m_count == 0)
        return std::nullopt;
    --m_count;
    QImage restored = std::move(m_slots[0]);
    m_slots[0] = m_slots[1];
    m_slots[1] = m_slots[2];
    // The oldest slot keeps its picture; slot 1 now shares it, which is harmless because slots
    // are never drawn on. What goes back to the canvas is no longer shared with any slot
    // unless the history held the same pixels twice, in which case it is copied.
    if (restored.isDetached())
        return restored;
    return restored.copy();
}

} // namespace pad
