/*
 * Loads a character's strokes and turns one stroke's outline into ShapeBuilder calls.
 * readStrokeOrder reads the "strokes" array of "<character>.json" as a list of path strings, and
 * each path can then go through addStroke. addStroke maps the 1024-unit square onto a pixel box,
 * flips y so that up becomes down, and hands cubic segments to addCubic, starting from the current
 * point.
 */
#include "tools/course_compiler/stroke_data.h"

#include "tools/course_compiler/cubic_curve.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace course {

std::optional<StrokeOrder> readStrokeOrder(const QString& folder, const QString& character)
{
    QFile file(QDir(folder).filePath(character + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Malformed JSON or a missing "strokes" key gives an empty array, so both return nullopt just
    // as a missing file does.
    const QJsonArray strokes = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("strokes")).toArray();
    if (strokes.isEmpty())
        return std::nullopt;
    StrokeOrder order;
    for (const QJsonValue& stroke : strokes)
        order.paths.push_back(stroke.toString());
    return order;
}

bool addStroke(swf::ShapeBuilder& shape, const QString& path, const QRectF& box)
{
    const QStringList tokens = path.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One factor serves both axes, so the box height is not read; for example, a 256-pixel-wide
    // box gives 0.25 pixels per unit.
    const double scale = box.width() / 1024;
    auto point = [&](int at, bool& ok) {
        bool okX = false, okY = false;
        // When fewer than two tokens remain, okX and okY stay false, so ok is cleared and the
        // command's check below rejects the path.
        const double x = at + 1 < tokens.size() ? tokens[at].toDouble(&okX) : 0;
        const double y = at + 1 < tokens.size() ? tokens[at + 1].toDouble(&okY) : 0;
        ok = ok && okX && okY;
        // The square's top, y = 900 (1024 units above its baseline at -124), lands on box.top(); y
        // = 388 lands 512 × scale pixels lower.
        return QPointF(box.left() + x * scale, box.top() + (900 - y) * scale);
    };
    QPointF current;
    bool open = false;
    for (int i = 0; i < tokens.size();) {
        const QString command = tokens[i++];
        bool ok = true;
        if (command == QLatin1String("M")) {
            // A new M closes the subpath left open before it.
            if (open)
                shape.close();
            current = point(i, ok);
            shape.move_to(current.x(), current.y());
            open = true;
            i += 2;
        } else if (command == QLatin1String("L")) {
            current = point(i, ok);
            shape.line_to(current.x(), current.y());
            i += 2;
        } else if (command == QLatin1String("Q")) {
            const QPointF c = point(i, ok);
            current = point(i + 2, ok);
            shape.curve_to(c.x(), c.y(), current.x(), current.y());
            i += 4;
        } else if (command == QLatin1String("C")) {
            const QPointF c1 = point(i, ok), c2 = point(i + 2, ok), end = point(i + 4, ok);
            addCubic(shape, current, c1, c2, end);
            current = end;
            i += 6;
        } else if (command == QLatin1String("Z")) {
            if (open)
                shape.close();
            open = false;
        } else {
            return false;
        }
        // A failed number, or L, Q or C with no open subpath (before any M or after a Z), rejects
        // the path; the calls already made on shape stay.
        if (!ok || !(open || command == QLatin1String("Z")))
            return false;
    }
    // A path that does not end in Z is still closed.
    if (open)
        shape.close();
    return true;
}

} // namespace course
