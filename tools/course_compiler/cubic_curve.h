#pragma once

#include "swf/writer/shape_builder.h"

#include <QPointF>

namespace course {

// Adds a cubic curve from `p0` (where the pen is) as the quadratic curves a shape holds.
void addCubic(swf::ShapeBuilder& shape, QPointF p0, QPointF c1, QPointF c2, QPointF p3);

} // namespace course
