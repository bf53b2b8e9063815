// The zooms of the host: to the drawing's extents, to a window, and the first view of a drawing.
#pragma once

#include "host/core/ed/Editor.h"
#include "host/core/ed/Viewport.h"
#include "host/core/ge/Point3d.h"

class AcDbDatabase;

namespace ap {

// Shows the whole drawing (the extents of model space, recomputed), exactly fitted, in the
// editor's current view, whatever its direction. False, and the view unchanged, for a drawing
// without geometry or when no drawing is open.
bool zoomExtents(ed::Editor& editor);

// Shows the rectangle with the two corners (world points, seen along the view direction). A
// window of zero width and height keeps the view's size and moves its centre. False, and the
// view unchanged, when no drawing is open or a corner is not finite.
bool zoomWindow(ed::Editor& editor, const AcGePoint3d& first, const AcGePoint3d& second);

enum class FirstView { saved, extents, unchanged };

// The view an opened drawing first shows, in viewport (whose screen size it keeps): the view it
// was saved with (its active viewport: direction, target, twist, and at least the saved
// rectangle about the saved centre), or, when it has none or that view shows none of the
// drawing's extents (a view left at the origin by a program that made the drawing), its
// extents. Unchanged for a drawing without either.
FirstView showFirstView(AcDbDatabase& database, ed::Viewport& viewport);

} // namespace ap
