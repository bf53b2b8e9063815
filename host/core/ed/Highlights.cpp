// The highlighted entities: adding once each, taking away, clearing.
#include "host/core/ed/Highlights.h"

#include <algorithm>

namespace ed {

// known_ holds the same ids as ids_; the insert's result filters out repeats without searching the
// vector.
void Highlights::add(const std::vector<AcDbObjectId>& ids) {
    for (const AcDbObjectId id : ids) {
        if (known_.insert(id).second) {
            ids_.push_back(id);
        }
    }
}

void Highlights::remove(const std::vector<AcDbObjectId>& ids) {
    std::size_t removed = 0;
    for (const AcDbObjectId id : ids) {
        removed += known_.erase(id);
    }
    if (removed > 0) {
        // known_ is already reduced, so one pass drops every removed id and keeps the others in
        // order.
        std::erase_if(ids_, [this](AcDbObjectId id) { return known_.count(id) == 0; });
    }
}

void Highlights::clear() {
    ids_.clear();
    known_.clear();
}

} // namespace ed
