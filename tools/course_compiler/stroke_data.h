#pragma once

#include "swf/writer/shape_builder.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace course {

// A character's strokes in writing order, each an outline in the stroke data's square of
// 1024 units (y upwards, the baseline of the square at -124).
struct StrokeOrder {
    std::vector<QString> paths; // SVG path data: M, L, Q, C, Z with absolute points
};

// Reads "<folder>/<character>.json" of the stroke data; empty when missing or unreadable.
std::optional<StrokeOrder> readStrokeOrder(const QString& folder, const QString& character);

// Adds one stroke's outline to `shape`, the character's square mapped onto `box` (pixels).
// False when the path is not made of the commands the stroke data uses.
bool addStroke(swf::ShapeBuilder& shape, const QString& path, const QRectF& box);

} // namespace course
