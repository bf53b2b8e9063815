// db::IdListCursor: a position in a list of object ids, the walk under the symbol tables' and
// the blocks' iterators.
#pragma once

#include "host/core/db/ObjectId.h"

#include <cstddef>
#include <vector>

namespace db {

// Borrows the list, which must outlive the cursor and may grow meanwhile (ids appended later
// are reached too). Stepping forwards or backwards passes over erased ids when asked; done once
// the position has left the list at either end.
class IdListCursor {
public:
    explicit IdListCursor(const std::vector<AcDbObjectId>& ids) : ids_(&ids) {}

    void start(bool atBeginning, bool skipErased) {
        position_ = atBeginning ? 0 : size() - 1;
        skip(atBeginning, skipErased);
    }

    bool done() const { return position_ < 0 || position_ >= size(); }

    void step(bool forward, bool skipErased) {
        position_ += forward ? 1 : -1;
        skip(forward, skipErased);
    }

    // The id at the position; null when done.
    AcDbObjectId id() const {
        return done() ? AcDbObjectId() : (*ids_)[static_cast<std::size_t>(position_)];
    }

private:
    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(ids_->size()); }

    void skip(bool forward, bool skipErased) {
        while (skipErased && !done() && id().isErased()) {
            position_ += forward ? 1 : -1;
        }
    }

    const std::vector<AcDbObjectId>* ids_;
    std::ptrdiff_t position_ = 0;
};

} // namespace db
