// What the entities the host keeps as read show: their geometry decoded from their groups.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/KeptGeometry.h"

#include <memory>
#include <string_view>
#include <vector>

namespace db {
class KeptEntity;
}

namespace dxf {

// The geometry of a kept entity of kind dxfName from its groups (file order); null for kinds
// the host does not draw, or when the groups give nothing to draw.
//
// - SOLID, TRACE: the filled quadrilateral of corners 10, 11, 13, 12 (in that order around;
//   without 13, the triangle of the first three) in the plane of the extrusion (210) at the
//   elevation of the first corner. Thickness is not drawn.
// - 3DFACE: its edges 10-11-12-13-10 in world coordinates, less those that flag 70 hides (bits
//   1, 2, 4, 8; a face with every edge hidden shows nothing); a triangle repeats its third
//   corner as its fourth.
// - HATCH: its boundary paths (polyline paths with bulges; edge paths of lines, arcs, elliptic
//   arcs and splines, a clockwise arc or ellipse given by the complements of its angles, as
//   DXF stores them) in the plane of its extrusion at its elevation (30), the paths its style
//   (75) draws: normal: all; outer: the outermost and the islands directly in them; ignore:
//   the outermost only. Solid (70 bit 1, or a gradient) or patterned: the pattern's
//   definition lines as given (53 angle, 43/44 base, 45/46 offset, 49 dashes), or, when it
//   gives none, the host's own pattern of its name (2; db::builtInPatterns, ANSI31 for a name
//   it does not know) at its scale (41) and angle (52).
// - DIMENSION: its block (2), moved by its insertion point (12/22/32, in the plane of its
//   extrusion) when it has one.
//
// Counts (paths, edges, vertices) are followed only as far as the groups go: a record cut
// short gives what it holds. A group that is not a number is skipped.
std::unique_ptr<db::KeptGeometry> keptGeometry(std::u16string_view dxfName,
                                               const std::vector<db::DxfTag>& tags);

// Gives a kept entity what the host can tell of it from its groups: its colour (62, 420), its
// visibility (60) and its geometry (keptGeometry).
void interpretKeptEntity(db::KeptEntity& entity);

} // namespace dxf
