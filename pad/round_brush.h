#pragma once

#include <QPoint>
#include <QRect>
#include <QRgb>

#include <vector>

class QImage;

namespace pad {

// The pad's round brush: a filled disc exactly `width` pixels across, stamped into an image.
// A pixel is inked when its centre lies within width / 2 of the disc's centre. The disc is
// centred on the pointer's hot spot: for an even width on the corner of the pixel under the
// pointer (the hot spot itself), for an odd width on that pixel's centre, so that in both cases
// it spans exactly `width` pixels in each direction around the pointer.
class RoundBrush {
public:
    explicit RoundBrush(int width = 1);

    int width() const { return m_width; }
    // The pixels a dot at `point` covers, before clipping to an image.
    QRect dotBounds(QPoint point) const;
    // Paints one dot into `image` (a 32-bit image), clipped to its edges.
    void stamp(QImage& image, QPoint point, QRgb colour) const;

private:
    struct Span {
        int first; // offset of the row's first inked pixel from the dot's left edge
        int count;
    };

    int m_width;
    std::vector<Span> m_rows; // one per row of the dot, top to bottom
};

} // namespace pad
