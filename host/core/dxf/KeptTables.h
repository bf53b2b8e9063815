// The name a table kept as read goes by (VPORT, APPID, ...), for the reader and the writer alike.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/KeptObject.h"

#include <string_view>

namespace dxf {

// The value of its first 2 group (read without blanks), or "" for a table that names none. The
// reader joins the tables of one name into one; the writer writes each once.
inline std::u16string_view keptTableName(const db::KeptObject& table) {
    const db::TagList* tags = table.keptTagsIfAny();
    if (tags != nullptr) {
        for (const db::DxfTag& t : tags->tags) {
            if (t.code == 2) {
                return t.value;
            }
        }
    }
    return {};
}

} // namespace dxf
