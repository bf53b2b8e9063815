// Turns a staged drawing into a database: names and handles resolved, defaults added, checked.
#pragma once

#include "host/core/db/Database.h"
#include "host/core/dxf/Diagnostic.h"
#include "host/core/dxf/ReadContext.h"
#include "host/core/dxf/Staging.h"

#include <memory>
#include <optional>
#include <string_view>

namespace dxf {

// Handles: every object keeps the handle the file gives it unless another object took it first
// (or it is no usable handle); those get new handles above every handle of the file, with a
// warning. Records that are not objects (VERTEX, SEQEND, ATTRIB, BLOCK, ENDBLK) keep theirs
// unless an object or an earlier record has it; then they get none, and the writer gives them
// new ones. $HANDSEED ends above every handle in use.
//
// References: layers, linetypes and text styles that entities or layers name but the tables
// lack are created (with a warning), as are layer "0", the linetypes ByBlock, ByLayer and
// Continuous, text style "Standard" and the blocks *Model_Space and *Paper_Space when the file
// has none. An INSERT of a block that does not exist is kept as read. A block that inserts
// itself, directly or through other blocks, makes the file unreadable (error).
std::unique_ptr<AcDbDatabase> buildDatabase(const ReadContext& context, StagedDrawing&& drawing,
                                            Warnings& warnings, std::optional<Diagnostic>& error);

} // namespace dxf
