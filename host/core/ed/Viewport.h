// ed::Viewport: what one viewport shows, as a small value, with its world-display-pixel mapping.
#pragma once

#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <array>

namespace ed {

// The view of a viewport, as the system variables VIEWCTR, VIEWSIZE, SCREENSIZE, VIEWDIR,
// TARGET, VIEWTWIST, LENSLENGTH, VIEWMODE, FRONTZ and BACKZ describe it.
//
// Display coordinates (DCS): origin at the target, z along the view direction (towards the
// viewer), x and y the axes that DXF's arbitrary axis algorithm gives the direction, turned by
// the twist (a positive twist turns the picture counter-clockwise). In the default plan view
// (direction +Z, no twist, target at the origin) display coordinates are world coordinates.
// The user coordinate system is the world system throughout the host.
//
// Pixels: (0, 0) is the top left corner of the screen, y grows downwards; a pixel is
// height / screenHeight display units wide and high (square pixels).
struct Viewport {
    // Headless runs have a virtual screen of this size.
    static constexpr int kHeadlessScreenWidth = 1600;
    static constexpr int kHeadlessScreenHeight = 900;

    // VIEWMODE bits.
    static constexpr int kPerspective = 1;
    static constexpr int kFrontClip = 2;
    static constexpr int kBackClip = 4;
    static constexpr int kFrontClipNotAtEye = 16;

    AcGePoint2d center;   // the screen's centre, display coordinates
    double height = 10.0; // VIEWSIZE: display units from the bottom to the top
    int screenWidth = kHeadlessScreenWidth;
    int screenHeight = kHeadlessScreenHeight;
    AcGePoint3d target;                            // TARGET
    AcGeVector3d direction = AcGeVector3d::kZAxis; // VIEWDIR: from the target to the viewer
    double twist = 0.0;                            // VIEWTWIST, radians
    double lensLength = 50.0;                      // LENSLENGTH, millimetres
    double frontClip = 0.0;                        // FRONTZ
    double backClip = 0.0;                         // BACKZ
    int viewMode = 0;                              // VIEWMODE

    // Screen width over height (1 for a screen without size).
    double aspect() const;
    double width() const { return height * aspect(); }
    double unitsPerPixel() const;

    AcGePoint3d toDisplay(const AcGePoint3d& world) const;
    AcGePoint3d toWorld(const AcGePoint3d& display) const;
    AcGeVector3d toDisplay(const AcGeVector3d& world) const;
    AcGeVector3d toWorld(const AcGeVector3d& display) const;

    // VIEWCTR: the centre in world coordinates (on the plane through the target).
    AcGePoint3d worldCenter() const { return toWorld(AcGePoint3d(center, 0.0)); }
    AcGePoint2d toPixel(const AcGePoint3d& world) const;
    // The world point under the pixel, on the plane through the target.
    AcGePoint3d fromPixel(const AcGePoint2d& pixel) const;

    // Shows at least width by height around center (display coordinates): the screen's aspect
    // decides which binds, the height becomes max(height, width / aspect). A zero size keeps
    // the current height (a view has no zero size). False, and nothing changes, for a negative
    // or non-finite value.
    bool fitWindow(const AcGePoint2d& newCenter, double newWidth, double newHeight);

    // The corners of the screen in world plan coordinates (x, y), counter-clockwise from the
    // bottom left. The selections judge geometry in plan, so this is the visible rectangle of
    // a plan view (direction +Z, any twist).
    std::array<AcGePoint2d, 4> planCorners() const;

    bool operator==(const Viewport&) const = default;
};

} // namespace ed
