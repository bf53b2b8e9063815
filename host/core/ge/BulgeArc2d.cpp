// BulgeArc2d: apex form of a bulge arc, its points and its exact box.
#include "host/core/ge/BulgeArc2d.h"

#include <cmath>

namespace ge {

BulgeArc2d::BulgeArc2d(const AcGePoint2d& from, const AcGePoint2d& to, double bulge)
    : from_(from), to_(to), ccw_(bulge > 0.0) {
    const AcGeVector2d chord = to - from;
    const double c = chord.length() / 2.0;
    const AcGeVector2d u = chord / (2.0 * c);
    // A counter-clockwise arc from `from` to `to` bulges to the right of the chord.
    const AcGeVector2d right = -u.perpVector();
    const double b = std::abs(bulge);
    const double sagitta = b * c;
    normal_ = ccw_ ? right : -right;
    apex_ = AcGePoint2d(from.x + chord.x / 2.0, from.y + chord.y / 2.0) + normal_ * sagitta;
    radius_ = c * (1.0 + b * b) / (2.0 * b);
    alpha_ = 2.0 * std::atan(b);
}

AcGePoint2d BulgeArc2d::pointAt(double phi) const {
    const double half = std::sin(phi / 2.0);
    return apex_ - normal_ * (2.0 * radius_ * half * half) +
           normal_.perpVector() * (radius_ * std::sin(phi));
}

Box2d BulgeArc2d::extents() const {
    Box2d box(from_, to_);
    const AcGeVector2d axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const AcGeVector2d& e : axes) {
        const double phi = std::atan2(normal_.crossProduct(e), normal_.dotProduct(e));
        if (std::abs(phi) <= alpha_) {
            box.add(pointAt(phi));
        }
    }
    return box;
}

} // namespace ge
