// EntityGroup: the entities one drawing of the companion creates, held as a selection set: their
// extents, a move, a drag to the user's point, an erase.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"

#include <string_view>

// The set is made empty and freed when the group goes; the entities stay in the drawing.
class EntityGroup {
public:
    EntityGroup();
    ~EntityGroup();
    EntityGroup(const EntityGroup&) = delete;
    EntityGroup& operator=(const EntityGroup&) = delete;

    bool isLive() const { return live_; }
    // The set, for ProfileSheet to collect into.
    const ads_name& set() const { return set_; }
    Adesk::Int32 size() const;

    // The union of the members' extents (empty when none has any).
    AcDbExtents extents() const;
    void moveBy(const AcGeVector3d& offset);
    // The user drags the group from base to its place (the prompt's answer); true when placed.
    // Cancelled, the members are erased.
    bool dragFrom(const AcGePoint3d& base, std::u16string_view prompt);
    void erase();

private:
    ads_name set_;
    bool live_ = false;
};
