// gui::ScreenTransform: world (or block) coordinates to the pixels of a view, as one affine map.
#pragma once

#include "host/core/ed/Viewport.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"

#include <QPointF>
#include <QTransform>

namespace gui {

// pixel = M (x, y, z, 1) with a 2 x 4 matrix: the viewport's parallel projection (a
// perspective view is drawn as a parallel one) after an optional model transform (a block
// reference's, a drag's). Pixels as ed::Viewport counts them: origin at the top left, y down.
class ScreenTransform {
public:
    ScreenTransform() = default;
    explicit ScreenTransform(const ed::Viewport& view);

    // This map after the model transform: model coordinates to pixels.
    ScreenTransform after(const AcGeMatrix3d& model) const;

    QPointF apply(const AcGePoint3d& p) const {
        return {m_[0][0] * p.x + m_[0][1] * p.y + m_[0][2] * p.z + m_[0][3],
                m_[1][0] * p.x + m_[1][1] * p.y + m_[1][2] * p.z + m_[1][3]};
    }

    // The map of a plane's 2D coordinates (an OCS plane at its elevation) to pixels.
    QTransform ofPlane(const ge::OcsPlane& plane) const;

    // Pixels per model unit: the largest stretch of the map (a block scaled by 2 draws its
    // unit twice as long). Zero for a degenerate map.
    double pixelsPerUnit() const;

private:
    double m_[2][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
};

} // namespace gui
