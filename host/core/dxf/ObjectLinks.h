// The links of the OBJECTS section's kept objects, checked against what the file will hold.
#pragma once

#include "host/core/db/Database.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/KeptObject.h"
#include "host/core/dxf/Diagnostic.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dxf {

// A kept object may name an object the drawing no longer has (one the reader dropped, such as
// a BLOCK_RECORD outside its table, or one the input never had), and another program may then
// not read the file at all (ezdxf stops at a LAYOUT whose block record is missing). Before the
// OBJECTS section is written (R13 and later), every kept object's links are checked:
// - a LAYOUT whose block record (the 330 of its AcDbLayout) is missing takes a layout block that no
// other LAYOUT
//   names, in the drawing's order; with none left the LAYOUT is dropped;
// - a dictionary entry (3 and its 350 or 360) naming a missing or dropped object is dropped;
// - a reactor (330 inside 102 {ACAD_REACTORS) naming a missing object is dropped;
// - an owner (the first 330) or another pointer (331 to 369, 390) naming a missing object
//   becomes 0, no object.
// Every object changed gives one warning. A link names an object when the drawing has a live
// object of that handle; 0 names none and is never a fault.
class ObjectLinks {
public:
    explicit ObjectLinks(const AcDbDatabase& database);

    bool dropped(const db::KeptObject& object) const { return dropped_.contains(&object); }
    // The groups to write for the object: its own, or the repaired ones.
    const std::vector<db::DxfTag>& tags(const db::KeptObject& object) const;
    const std::vector<Diagnostic>& warnings() const { return warnings_; }

private:
    bool names(std::u16string_view handle) const;
    void repairLayouts(const std::vector<const db::KeptObject*>& objects);
    void repairLinks(const db::KeptObject& object);

    const AcDbDatabase& db_;
    std::unordered_set<const db::KeptObject*> dropped_;
    std::unordered_map<const db::KeptObject*, std::vector<db::DxfTag>> repaired_;
    std::vector<Diagnostic> warnings_;
};

} // namespace dxf
