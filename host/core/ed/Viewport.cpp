// ed::Viewport: the display axes from the view direction and twist, pixels, window fitting.
#include "host/core/ed/Viewport.h"

#include "host/core/ge/Ocs.h"

#include <algorithm>
#include <cmath>

namespace ed {

namespace {

// Maps between world, display and pixel coordinates from axes that are worked out anew from the
// direction and twist at each call, so no cached state can go stale. The vector overloads do the
// turning, the point overloads add the shift by the target, and the pixel functions add centre,
// scale and the flip of y. Window fitting changes only centre and height, and the plan corners
// come from the same display-to-world path.
struct Axes {
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

// The display axes in world coordinates.
Axes displayAxes(const Viewport& view) {
    const ge::OcsPlane plane(view.direction);
    // With a twist of pi/2 in the plan view c is 0 and s is 1, so world (1, 0) shows at (0, 1): a
    // quarter turn counter-clockwise.
    const double c = std::cos(view.twist);
    const double s = std::sin(view.twist);
    // A point at plane coordinates (u, v) shows at (u c - v s, u s + v c): the display axes
    // are the plane's turned by -twist.
    return {plane.xAxis() * c - plane.yAxis() * s, plane.xAxis() * s + plane.yAxis() * c,
            plane.normal()};
}

bool isFinite(double v) {
    return std::isfinite(v);
}

} // namespace

double Viewport::aspect() const {
    return screenWidth > 0 && screenHeight > 0
               ? static_cast<double>(screenWidth) / static_cast<double>(screenHeight)
               : 1.0;
}

double Viewport::unitsPerPixel() const {
    // The default view gives 10 / 900 units per pixel. A screen without height counts as one pixel
    // high, which avoids a division by zero.
    return screenHeight > 0 ? height / static_cast<double>(screenHeight) : height;
}

AcGeVector3d Viewport::toDisplay(const AcGeVector3d& world) const {
    // The untwisted plan view returns its input unchanged, free of rounding. toWorld must keep the
    // same condition, so that the two remain inverses.
    if (direction == AcGeVector3d::kZAxis && twist == 0.0) {
        return world;
    }
    const Axes a = displayAxes(*this);
    return {world.dotProduct(a.x), world.dotProduct(a.y), world.dotProduct(a.z)};
}

AcGeVector3d Viewport::toWorld(const AcGeVector3d& display) const {
    if (direction == AcGeVector3d::kZAxis && twist == 0.0) {
        return display;
    }
    const Axes a = displayAxes(*this);
    // This sum undoes the dot products of toDisplay because the axes are perpendicular unit
    // vectors.
    return a.x * display.x + a.y * display.y + a.z * display.z;
}

AcGePoint3d Viewport::toDisplay(const AcGePoint3d& world) const {
    const AcGeVector3d d = toDisplay(world - target);
    return {d.x, d.y, d.z};
}

AcGePoint3d Viewport::toWorld(const AcGePoint3d& display) const {
    return target + toWorld(display.asVector());
}

AcGePoint2d Viewport::toPixel(const AcGePoint3d& world) const {
    const AcGePoint3d d = toDisplay(world);
    // In the default view world (0, 5, 0) is 450 pixels above the centre and lands at (800, 0),
    // the middle of the top edge.
    const double upp = unitsPerPixel();
    return {(d.x - center.x) / upp + screenWidth / 2.0,
            screenHeight / 2.0 - (d.y - center.y) / upp};
}

AcGePoint3d Viewport::fromPixel(const AcGePoint2d& pixel) const {
    const double upp = unitsPerPixel();
    return toWorld(AcGePoint3d(center.x + (pixel.x - screenWidth / 2.0) * upp,
                               center.y + (screenHeight / 2.0 - pixel.y) * upp, 0.0));
}

bool Viewport::fitWindow(const AcGePoint2d& newCenter, double newWidth, double newHeight) {
    // Everything is checked before the first assignment, so a refused window leaves the view as it
    // was.
    if (!isFinite(newCenter.x) || !isFinite(newCenter.y) || !isFinite(newWidth) ||
        !isFinite(newHeight) || newWidth < 0.0 || newHeight < 0.0) {
        return false;
    }
    center = newCenter;
    // A 32 by 10 window on a 1600 by 900 screen needs a height of 32 / (16 / 9) = 18, so the width
    // binds.
    const double size = std::max(newHeight, newWidth / aspect());
    // A window of zero size still moves the centre.
    if (size > 0.0) {
        height = size;
    }
    return true;
}

std::array<AcGePoint2d, 4> Viewport::planCorners() const {
    const double hw = width() / 2.0;
    const double hh = height / 2.0;
    std::array<AcGePoint2d, 4> corners;
    const double dx[4] = {-hw, hw, hw, -hw};
    const double dy[4] = {-hh, -hh, hh, hh};
    for (int i = 0; i < 4; ++i) {
        // Dropping z projects the corner straight down onto the world plan.
        corners[static_cast<std::size_t>(i)] =
            toWorld(AcGePoint3d(center.x + dx[i], center.y + dy[i], 0.0)).convert2d();
    }
    return corners;
}

} // namespace ed
