// Zoom, pan and resize as changes of the viewport's centre and height.
#include "host/gui/ViewNavigation.h"

#include <algorithm>
#include <cmath>

namespace gui {

void zoomAbout(ed::Viewport& view, const QPointF& pixel, double factor) {
    if (!std::isfinite(factor) || factor <= 0.0) {
        return;
    }
    const double height = std::clamp(view.height / factor, kSmallestViewHeight, kLargestViewHeight);
    const double before = view.unitsPerPixel();
    // The display point under the pixel, kept there at the new scale.
    const double dx = pixel.x() - view.screenWidth / 2.0;
    const double dy = view.screenHeight / 2.0 - pixel.y();
    const AcGePoint2d under(view.center.x + dx * before, view.center.y + dy * before);
    view.height = height;
    const double after = view.unitsPerPixel();
    view.center = AcGePoint2d(under.x - dx * after, under.y - dy * after);
}

void panByPixels(ed::Viewport& view, double dx, double dy) {
    const double upp = view.unitsPerPixel();
    view.center = AcGePoint2d(view.center.x - dx * upp, view.center.y + dy * upp);
}

void resizeScreen(ed::Viewport& view, int width, int height) {
    view.screenWidth = std::max(width, 1);
    view.screenHeight = std::max(height, 1);
}

} // namespace gui
