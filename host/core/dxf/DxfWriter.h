// Writes a database as an ASCII DXF file of the version it was read in (or the one it needs).
#pragma once

#include "host/core/db/Database.h"
#include "host/core/dxf/Diagnostic.h"
#include "host/core/dxf/DxfVersion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dxf {

struct WriteResult {
    // Empty on success; otherwise which step failed (the target is then unchanged).
    std::optional<Diagnostic> error;
    // What was written other than it is held: text values too long for a DXF line (over
    // 64 KiB once encoded) are cut to the longest that fits.
    std::vector<Diagnostic> warnings;
    DxfVersion version = DxfVersion::AC1009;

    bool ok() const { return !error; }
};

// The version a drawing is written in: its $ACADVER (AC1009 when it has none), raised to AC1015
// when it holds an entity that version cannot store (a lightweight polyline, a spline, an
// ellipse or a multi-line text in an R12 drawing; a lightweight polyline in an R13 one).
DxfVersion versionToWrite(const AcDbDatabase& database);

// Writes every object that was read with its kept groups and handle; new objects have the
// handles the database gave them, records without one (a new polyline's vertices) get new ones
// above $HANDSEED, and $HANDSEED is written above all of them. Text is UTF-8 from R2007 on and
// in the declared code page before ($DWGCODEPAGE; \U+XXXX for what it cannot hold). What the
// version needs and the drawing lacks is written too: the tables, from R13 the block records,
// the root dictionary, and from R2000 the layouts. Erased objects are left out.
//
// Saving brings the database's extents up to date first (updateExt), as the CAD program does, so
// that $EXTMIN and $EXTMAX hold every entity of model space; a drawing without any gets the
// empty extents (1e20 above -1e20).
//
// The file is written atomically: a temporary file beside the target, flushed and renamed over
// it; on failure the temporary file is removed and the target is as it was.
WriteResult writeDxfFile(AcDbDatabase& database, const std::filesystem::path& path);
// The same file's bytes.
std::string writeDxf(AcDbDatabase& database);

} // namespace dxf
