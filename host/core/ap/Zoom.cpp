// Fitting the current view to a box of world points.
#include "host/core/ap/Zoom.h"

#include "host/core/db/Database.h"
#include "host/core/dxf/SavedView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ap {
namespace {

// The box's corners as the view sees them (a view that is not a plan view sees it slanted):
// false when one is not finite.
bool displayBox(const ed::Viewport& viewport, const AcGePoint3d& low, const AcGePoint3d& high,
                AcGePoint2d& min, AcGePoint2d& max) {
    // An inside-out box, so that the first corner replaces both ends whatever its coordinates.
    min = {INFINITY, INFINITY};
    max = {-INFINITY, -INFINITY};
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the number choose the side on each axis: corner 5 (binary 101)
        // takes high x, low y and high z. Counting from 0 to 7 meets all eight corners, which a
        // slanted view needs because any of them can be the outermost.
        const AcGePoint3d world((corner & 1) != 0 ? high.x : low.x,
                                (corner & 2) != 0 ? high.y : low.y,
                                (corner & 4) != 0 ? high.z : low.z);
        const AcGePoint3d display = viewport.toDisplay(world);
        min = {std::min(min.x, display.x), std::min(min.y, display.y)};
        max = {std::max(max.x, display.x), std::max(max.y, display.y)};
    }
    // Catches an infinite coordinate, which ends up in min or max, and a box that still has its
    // starting values.
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) &&
           std::isfinite(max.y);
}

// Passes the box on as centre and size: from (2, 1) to (10, 5) it asks for 8 by 4 about (6, 3).
// When displayBox fails, fitWindow is not called and the viewport stays as it was.
bool fitBox(ed::Viewport& viewport, const AcGePoint3d& low, const AcGePoint3d& high) {
    AcGePoint2d min;
    AcGePoint2d max;
    return displayBox(viewport, low, high, min, max) &&
           viewport.fitWindow(AcGePoint2d((min.x + max.x) / 2, (min.y + max.y) / 2), max.x - min.x,
                              max.y - min.y);
}

// The shared end of zoomExtents and zoomWindow. The screen is regenerated only after the fit
// succeeded, as the viewport has changed only then.
bool fitView(ed::Editor& editor, const AcGePoint3d& low, const AcGePoint3d& high) {
    ed::EditorContext* context = editor.context();
    if (context == nullptr || context->database() == nullptr ||
        !fitBox(context->view().viewport, low, high)) {
        return false;
    }
    editor.regen();
    return true;
}

// The drawing's extents, recomputed; false for a drawing without geometry.
bool extentsOf(AcDbDatabase& database, AcGePoint3d& low, AcGePoint3d& high) {
    // Must come before extmin and extmax are read, or they could be out of date.
    database.updateExt();
    low = database.extmin();
    high = database.extmax();
    // Low above high on any axis is taken as a drawing without geometry. A single point, with low
    // equal to high, still counts as geometry.
    return low.x <= high.x && low.y <= high.y && low.z <= high.z;
}

} // namespace

bool zoomExtents(ed::Editor& editor) {
    ed::EditorContext* context = editor.context();
    AcDbDatabase* database = context != nullptr ? context->database() : nullptr;
    AcGePoint3d low;
    AcGePoint3d high;
    // The order matters: the null test guards the dereference, and low and high are set only once
    // extentsOf has run.
    return database != nullptr && extentsOf(*database, low, high) && fitView(editor, low, high);
}

FirstView showFirstView(AcDbDatabase& database, ed::Viewport& viewport) {
    AcGePoint3d low;
    AcGePoint3d high;
    // Worked out before the saved view is looked at, because it serves twice: to test whether that
    // view shows anything, and as the fallback.
    const bool hasExtents = extentsOf(database, low, high);
    if (const std::optional<dxf::SavedView> saved = dxf::savedActiveView(database)) {
        // The saved view is tried on a copy, which keeps the screen size. If it is rejected, the
        // fallback below fits the extents with the caller's own direction and not the saved one.
        ed::Viewport view = viewport;
        view.direction = saved->direction;
        view.target = saved->target;
        view.twist = saved->twist;
        view.lensLength = saved->lensLength;
        view.frontClip = saved->frontClip;
        view.backClip = saved->backClip;
        view.viewMode = saved->viewMode;
        view.center = saved->center;
        // The saved rectangle, whatever the aspect of the screen it is shown on now.
        const bool fitted =
            view.fitWindow(saved->center, saved->height * saved->aspect, saved->height);
        AcGePoint2d min;
        AcGePoint2d max;
        // Read back after fitWindow, since the fitted view can be larger than the saved rectangle
        // where the screen has another shape.
        const double halfWidth = view.width() / 2;
        const double halfHeight = view.height / 2;
        // The view and the drawing's box must overlap on both axes, and touching counts. A view
        // from -5 to 5 in x meets a box from 5 to 9 but not one from 6 to 9. Without extents there
        // is nothing to miss, so the saved view is accepted.
        const bool seesDrawing =
            !hasExtents ||
            (displayBox(view, low, high, min, max) && min.x <= view.center.x + halfWidth &&
             max.x >= view.center.x - halfWidth && min.y <= view.center.y + halfHeight &&
             max.y >= view.center.y - halfHeight);
        if (fitted && seesDrawing) {
            viewport = view;
            return FirstView::saved;
        }
    }
    if (hasExtents && fitBox(viewport, low, high)) {
        return FirstView::extents;
    }
    return FirstView::unchanged;
}

// The corners may come in any order, as they are sorted axis by axis: (5, 1) and (2, 4) become low
// (2, 1) and high (5, 4).
bool zoomWindow(ed::Editor& editor, const AcGePoint3d& first, const AcGePoint3d& second) {
    const AcGePoint3d low(std::min(first.x, second.x), std::min(first.y, second.y),
                          std::min(first.z, second.z));
    const AcGePoint3d high(std::max(first.x, second.x), std::max(first.y, second.y),
                           std::max(first.z, second.z));
    return fitView(editor, low, high);
}

} // namespace ap
