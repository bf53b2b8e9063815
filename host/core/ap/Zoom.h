// The two zooms of the host: to the drawing's extents and to a window.
#pragma once

#include "host/core/ed/Editor.h"
#include "host/core/ge/Point3d.h"

namespace ap {

// Shows the whole drawing (the extents of model space, recomputed), exactly fitted, in the
// editor's current view, whatever its direction. False, and the view unchanged, for a drawing
// without geometry or when no drawing is open.
bool zoomExtents(ed::Editor& editor);

// Shows the rectangle with the two corners (world points, seen along the view direction). A
// window of zero width and height keeps the view's size and moves its centre. False, and the
// view unchanged, when no drawing is open or a corner is not finite.
bool zoomWindow(ed::Editor& editor, const AcGePoint3d& first, const AcGePoint3d& second);

} // namespace ap
