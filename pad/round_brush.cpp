#include "pad/round_brush.h"

#include <QImage>

#include <algorithm>

namespace pad {

RoundBrush::RoundBrush(int width) : m_width(std::max(width, 1))
{
    // Work in half pixels so that every centre is a whole number: the disc's centre lies at
    // m_width on both axes of its own box, pixel i's centre at 2i + 1.
    const int radius = m_width; // in half pixels
    m_rows.reserve(m_width);
    for (int row = 0; row < m_width; ++row) {
        const int dy = 2 * row + 1 - m_width;
        int first = m_width;
        int last = -1;
        for (int column = 0; column < m_width; ++column) {
            const int dx = 2 * column + 1 - m_width;
            if (dx * dx + dy * dy <= radius * radius) {
                first = std::min(first, column);
                last = column;
            }
        }
        m_rows.push_back({first, std::max(last - first + 1, 0)});
    }
}

QRect RoundBrush::dotBounds(QPoint point) const
{
    // The box starts width / 2 pixels before the hot spot; for an odd width the centre pixel
    // is the one under the pointer.
    const int before = m_width / 2;
    return {point.x() - before, point.y() - before, m_width, m_width};
}

void RoundBrush::stamp(QImage& image, QPoint point, QRgb colour) const
{
    const QRect box = dotBounds(point);
    const QRect visible = box.intersected(image.rect());
    if (visible.isEmpty())
        return;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const Span& span = m_rows[y - box.top()];
        const int from = std::max(box.left() + span.first, visible.left());
        const int to = std::min(box.left() + span.first + span.count, visible.right() + 1);
        if (from >= to)
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + from, line + to, colour);
    }
}

} // namespace pad
