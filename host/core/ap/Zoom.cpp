// Fitting the current view to a box of world points.
#include "host/core/ap/Zoom.h"

#include "host/core/db/Database.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ap {
namespace {

bool fitView(ed::Editor& editor, const AcGePoint3d& low, const AcGePoint3d& high) {
    ed::EditorContext* context = editor.context();
    if (context == nullptr || context->database() == nullptr) {
        return false;
    }
    ed::Viewport& viewport = context->view().viewport;
    double minX = INFINITY;
    double minY = INFINITY;
    double maxX = -INFINITY;
    double maxY = -INFINITY;
    // The box's corners as the view sees them: a view that is not a plan view sees it slanted.
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d world((corner & 1) != 0 ? high.x : low.x,
                                (corner & 2) != 0 ? high.y : low.y,
                                (corner & 4) != 0 ? high.z : low.z);
        const AcGePoint3d display = viewport.toDisplay(world);
        minX = std::min(minX, display.x);
        minY = std::min(minY, display.y);
        maxX = std::max(maxX, display.x);
        maxY = std::max(maxY, display.y);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
        !std::isfinite(maxY)) {
        return false;
    }
    if (!viewport.fitWindow(AcGePoint2d((minX + maxX) / 2, (minY + maxY) / 2), maxX - minX,
                            maxY - minY)) {
        return false;
    }
    editor.regen();
    return true;
}

} // namespace

bool zoomExtents(ed::Editor& editor) {
    ed::EditorContext* context = editor.context();
    AcDbDatabase* database = context != nullptr ? context->database() : nullptr;
    if (database == nullptr) {
        return false;
    }
    database->updateExt();
    const AcGePoint3d low = database->extmin();
    const AcGePoint3d high = database->extmax();
    if (low.x > high.x || low.y > high.y || low.z > high.z) {
        return false;
    }
    return fitView(editor, low, high);
}

bool zoomWindow(ed::Editor& editor, const AcGePoint3d& first, const AcGePoint3d& second) {
    const AcGePoint3d low(std::min(first.x, second.x), std::min(first.y, second.y),
                          std::min(first.z, second.z));
    const AcGePoint3d high(std::max(first.x, second.x), std::max(first.y, second.y),
                           std::max(first.z, second.z));
    return fitView(editor, low, high);
}

} // namespace ap
