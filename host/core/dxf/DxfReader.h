// Reads an ASCII DXF file (R12 to R2018) into a new database.
#pragma once

#include "host/core/db/Database.h"
#include "host/core/dxf/Diagnostic.h"
#include "host/core/dxf/DxfVersion.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace dxf {

struct ReadOptions {
    // The most threads the ENTITIES section is parsed on; 0 for the machine's count.
    unsigned threads = 0;
};

// The outcome of a read. On success database holds the drawing and error is empty; on failure
// database is null and error names the line (0 for the file as a whole). Warnings are the
// tolerated faults, in file order.
struct ReadResult {
    std::unique_ptr<AcDbDatabase> database;
    std::optional<Diagnostic> error;
    std::vector<Diagnostic> warnings;
    // The version the file declares ($ACADVER), AC1009 when it declares none.
    DxfVersion version = DxfVersion::AC1009;

    bool ok() const { return database != nullptr; }
};

// Reads the file into a database of its own, which the caller gets only when the whole file
// was read: a file that is not DXF, is truncated, has a group code or a number that does not
// parse, a coordinate that is not finite, or a block that inserts itself (directly or through
// other blocks) gives an error and no database. Nothing of a caller's database is touched.
//
// Tolerated, with a warning where something was changed: trailing blanks, CR LF, data after
// EOF, header variables outside HEADER, missing sections, repeated and unbalanced SECTION and
// ENDSEC, polylines without flags or SEQEND, duplicate handles (the later object gets a new
// one), names the tables lack (the record is created), unknown code pages (read as Latin-1).
// The process's locale plays no part.
ReadResult readDxfFile(const std::filesystem::path& path, const ReadOptions& options = {});
// The same for a file's bytes in memory.
ReadResult readDxf(std::string_view bytes, const ReadOptions& options = {});

} // namespace dxf
