// ed::selectObjects: the user's selection at "Select objects:", as the CAD program's editing
// commands make it.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/Ads.h"
#include "host/core/ed/Editor.h"

#include <vector>

namespace ed {

struct ObjectSelection {
    // RTNORM (members not empty), RTNONE (ended with nothing selected), RTCAN (Escape), RTERROR
    // (no drawing).
    int status = RTCAN;
    std::vector<AcDbObjectId> members; // in the order selected
};

// Asks "Select objects: " (after Remove, "Remove objects: ") until Enter:
// - a point picks the drawn entity nearest to it within the pick box (PICKBOX pixels either
//   side, as acedEntSel); a point that picks nothing is the first corner of a box, and its
//   opposite corner to the right of it makes a window (the drawn entities wholly inside), to
//   the left a crossing (those that meet it, as the view shows them);
// - Window, Crossing: the same boxes, both corners asked for;
// - ALL: every visible entity not on a frozen layer; Previous: the last selection made here
//   (what of it is not erased);
// - Remove, Add: whether the picks and boxes that follow take away or add; a click with Shift
//   held takes away in either;
// - Enter ends; Escape cancels.
// Options by their full name or the capitals of "Window Crossing ALL Previous Remove Add" (W,
// C, ALL, P, R, A), without regard to case; anything else prints what is expected and asks
// again. Each step prints what it found. What is selected is highlighted at once and what is
// taken away no longer (a cancelled selection takes its highlights away); the highlights stay
// until the command ends. A selection that ends with members becomes Previous.
ObjectSelection selectObjects(Editor& editor);

} // namespace ed
