#include "tools/course_compiler/cubic_curve.h"

namespace course {

// A cubic curve as two quadratic ones (split at its middle, each half approximated by the
// quadratic through the same ends whose control point best matches the half's tangents).
void addCubic(swf::ShapeBuilder& shape, QPointF p0, QPointF c1, QPointF c2, QPointF p3)
{
    const QPointF m01 = (p0 + c1) / 2, m12 = (c1 + c2) / 2, m23 = (c2 + p3) / 2;
    const QPointF m012 = (m01 + m12) / 2, m123 = (m12 + m23) / 2;
    const QPointF mid = (m012 + m123) / 2;
    const QPointF q1 = (3 * (m01 + m012) - p0 - mid) / 4;
    const QPointF q2 = (3 * (m123 + m23) - mid - p3) / 4;
    shape.curve_to(q1.x(), q1.y(), mid.x(), mid.y());
    shape.curve_to(q2.x(), q2.y(), p3.x(), p3.y());
}


} // namespace course
