// Group codes and values that the DXF layer read but the typed fields do not hold.
#pragma once

#include "host/core/db/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

// One DXF group: its code and its value as text (decoded to UTF-16, otherwise verbatim).
struct DxfTag {
    int code = 0;
    std::u16string value;

    bool operator==(const DxfTag&) const = default;
};

// The tags of one object that its class does not interpret (subclass markers, owner and
// reactor groups, extension dictionaries, xdata 1001..., or every group of a kept-as-read
// record), in the order the DXF layer chose. The database only stores them; the DXF layer
// fills them on reading and writes them back.
struct TagList {
    std::vector<DxfTag> tags;
};

// A record that belongs to an object without being an object of the database: a VERTEX of a
// heavy polyline, an ATTRIB or the SEQEND after an INSERT, the BLOCK and ENDBLK around a block
// definition. Its handle is reserved in the database, so that no object gets it.
struct SubRecord {
    std::u16string dxfName;
    AcDbHandle handle;
    std::shared_ptr<TagList> tags;
};

} // namespace db
