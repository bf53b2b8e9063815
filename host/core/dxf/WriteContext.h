// What the section and entity writers of one file share: the output, the version, new handles.
#pragma once

#include "host/core/db/Handle.h"
#include "host/core/dxf/DxfVersion.h"
#include "host/core/dxf/RecordWriter.h"
#include "host/core/dxf/TagWriter.h"

namespace dxf {

struct WriteContext {
    TagWriter& out;
    DxfVersion version;
    // The next handle for a record that has none; the header's $HANDSEED lies above all of
    // those the writer can hand out.
    AcDbHandle nextFresh;

    AcDbHandle fresh() {
        const AcDbHandle h = nextFresh;
        nextFresh = h.next();
        return h;
    }
    AcDbHandle orFresh(AcDbHandle h) { return h.isNull() ? fresh() : h; }
};

} // namespace dxf
