/*
 * Turns a line of text into filled outlines on a ShapeBuilder. fontFor builds the QFont from a
 * TextStyle, and textWidth measures text with that font. addText moves the baseline for alignment,
 * lays the glyphs out as a QPainterPath, and replays its elements as moves, lines and cubics
 * through addCubic.
 */
#include "tools/course_compiler/text_outline.h"

#include "tools/course_compiler/cubic_curve.h"

#include <QFontMetricsF>
#include <QPainterPath>

namespace course {
namespace {

QPointF point(const QPainterPath::Element& e)
{
    return {e.x, e.y};
}

} // namespace

QFont fontFor(const TextStyle& style)
{
    QFont font(style.family);
    // The pixel size is truncated, so 13.7 becomes 13.
    font.setPixelSize(static_cast<int>(style.pixelSize));
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double textWidth(const QString& text, const TextStyle& style)
{
    return QFontMetricsF(fontFor(style)).horizontalAdvance(text);
}

void addText(swf::ShapeBuilder& shape, const QString& text, const TextStyle& style, QPointF baseline)
{
    const double width = textWidth(text, style);
    // For centred text 120 pixels wide the start moves 60 pixels left; left-aligned text keeps the
    // given point.
    if (style.align == Align::Center)
        baseline.rx() -= width / 2;
    else if (style.align == Align::Right)
        baseline.rx() -= width;

    QPainterPath path;
    path.addText(baseline, fontFor(style), text);
    // The fill is set before any outline is added.
    shape.fill(style.color);
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            shape.move_to(e.x, e.y);
            current = point(e);
            break;
        case QPainterPath::LineToElement:
            shape.line_to(e.x, e.y);
            current = point(e);
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic as a CurveToElement holding the first control point, followed by
            // two CurveToDataElements holding the second control point and the end; skipping those
            // two means the case below only sees stray data elements.
            const QPointF end = point(path.elementAt(i + 2));
            addCubic(shape, current, point(e), point(path.elementAt(i + 1)), end);
            current = end;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

} // namespace course
