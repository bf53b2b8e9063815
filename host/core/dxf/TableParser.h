// Parses the TABLES section: the typed tables (LAYER, LTYPE, STYLE, BLOCK_RECORD) and kept ones.
#pragma once

#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/Staging.h"

namespace dxf {

// Reads one table, from the group after its "0 TABLE" to its "0 ENDTAB" (consumed). VPORT, VIEW,
// UCS, APPID, DIMSTYLE and any other table are kept as read (db::KeptObject, entries as
// children). Returns false on a failure (reader.failed()) or when the section ends before the
// ENDTAB (the 0 group that ends it is left to the caller).
bool parseTable(RecordReader& reader, const Tag& start, StagedTable& table);

// A block's name as the database keeps it: R12 names the two spaces $MODEL_SPACE and
// $PAPER_SPACE, later versions *Model_Space and *Paper_Space; a file may use either in a BLOCK
// and in a BLOCK_RECORD alike.
std::u16string spaceBlockName(std::u16string name);

// The 1071 of a text style's ACAD extended data: italic, bold, character set, pitch and family.
struct FontFlags {
    bool italic = false;
    bool bold = false;
    int charset = 0;
    int pitchAndFamily = 0;
};
FontFlags fontFlagsOf(std::int32_t value);
std::int32_t fontFlagsValue(const FontFlags& flags);

} // namespace dxf
