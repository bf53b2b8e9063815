// The affine map to pixels, probed from the viewport, and its compositions.
#include "host/gui/ScreenTransform.h"

#include <algorithm>
#include <cmath>

namespace gui {

ScreenTransform::ScreenTransform(const ed::Viewport& view) {
    // The viewport's mapping is affine; its columns are the images of the origin and of the
    // unit vectors.
    const AcGePoint2d o = view.toPixel(AcGePoint3d::kOrigin);
    const AcGePoint2d x = view.toPixel(AcGePoint3d(1, 0, 0));
    const AcGePoint2d y = view.toPixel(AcGePoint3d(0, 1, 0));
    const AcGePoint2d z = view.toPixel(AcGePoint3d(0, 0, 1));
    m_[0][0] = x.x - o.x;
    m_[0][1] = y.x - o.x;
    m_[0][2] = z.x - o.x;
    m_[0][3] = o.x;
    m_[1][0] = x.y - o.y;
    m_[1][1] = y.y - o.y;
    m_[1][2] = z.y - o.y;
    m_[1][3] = o.y;
}

ScreenTransform ScreenTransform::after(const AcGeMatrix3d& model) const {
    ScreenTransform result;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += m_[row][k] * model.entry[k][col];
            }
            result.m_[row][col] = sum;
        }
    }
    return result;
}

QTransform ScreenTransform::ofPlane(const ge::OcsPlane& plane) const {
    const QPointF o = apply(plane.toWorld(AcGePoint2d(0, 0)));
    const QPointF u = apply(plane.toWorld(AcGePoint2d(1, 0))) - o;
    const QPointF v = apply(plane.toWorld(AcGePoint2d(0, 1))) - o;
    return QTransform(u.x(), u.y(), v.x(), v.y(), o.x(), o.y());
}

double ScreenTransform::pixelsPerUnit() const {
    double largest = 0.0;
    for (int col = 0; col < 3; ++col) {
        largest = std::max(largest, std::hypot(m_[0][col], m_[1][col]));
    }
    return std::isfinite(largest) ? largest : 0.0;
}

} // namespace gui
