// ed::Highlights: the entities a drawing's view shows highlighted.
#pragma once

#include "host/core/db/ObjectId.h"

#include <unordered_set>
#include <vector>

namespace ed {

// Each entity once, in the order highlighted. Adding is proportional to what is added, so that
// a command that selects again and again (the plug-in's engine, one crossing selection per
// segment) does not slow down as the highlights grow.
class Highlights {
public:
    const std::vector<AcDbObjectId>& ids() const { return ids_; }
    bool empty() const { return ids_.empty(); }
    void add(const std::vector<AcDbObjectId>& ids);
    void remove(const std::vector<AcDbObjectId>& ids);
    void clear();

private:
    std::vector<AcDbObjectId> ids_;
    std::unordered_set<AcDbObjectId> known_;
};

} // namespace ed
