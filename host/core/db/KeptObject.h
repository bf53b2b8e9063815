// db::KeptObject: a non-entity record kept exactly as read (OBJECTS section, other tables).
#pragma once

#include "host/core/db/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

// A DICTIONARY, LAYOUT, XRECORD, ... of the OBJECTS section, an entry of a table the host does
// not interpret (VPORT, VIEW, UCS, APPID, DIMSTYLE), or such a table itself, whose entries are
// its children. Its record name is dxfName(); every group is in keptTags().
class KeptObject : public rx::Members<KeptObject, AcDbObject> {
public:
    static constexpr std::u16string_view kClassName = u"KeptObject";

    KeptObject() = default;
    explicit KeptObject(std::u16string_view dxfName) : dxfName_(dxfName) {}

    const std::u16string& dxfName() const { return dxfName_; }
    void setDxfName(std::u16string_view name) { dxfName_ = name; }
    // The entries of a kept table, in file order.
    const std::vector<AcDbObjectId>& children() const { return children_; }
    void appendChild(AcDbObjectId child) { children_.push_back(child); }
    // Host side: the list itself, for the database's undo.
    std::vector<AcDbObjectId>& children() { return children_; }

private:
    std::u16string dxfName_;
    std::vector<AcDbObjectId> children_;
};

} // namespace db
