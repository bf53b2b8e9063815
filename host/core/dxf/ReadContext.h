// What every parser of one file needs to know: the version and how its strings are encoded.
#pragma once

#include "host/core/dxf/DxfVersion.h"
#include "host/core/dxf/TextCodec.h"

namespace dxf {

struct ReadContext {
    DxfVersion version = DxfVersion::AC1009;
    TextCodec codec = TextCodec::codePage(1252);
};

} // namespace dxf
