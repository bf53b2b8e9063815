// The runs of the last crossing selection's chains.
#include "host/core/db/RegionRuns.h"

#include <algorithm>

namespace db {

// Remembers which pieces of each selected chain lie near a selection's region, so that later
// segment intersections can look at those alone. The order is clear(), add() for each chain, then
// setRegion(), which sorts the entries for the binary search in find(). Until setRegion() has run,
// find() returns nothing.
void RegionRuns::clear() {
    covers_ = nullptr;
    lastKnown_ = false;
    runs_.clear();
    entities_.clear();
}

void RegionRuns::add(AcDbObjectId entity, std::span<const ge::PieceRange> runs) {
    // A set covers_ means the recording has ended; a later entry would break the sort order.
    if (covers_ || runs.empty()) {
        return;
    }
    // Must precede the insert: runs_.size() is still the index of this chain's first run.
    entities_.push_back({entity, static_cast<std::uint32_t>(runs_.size()),
                         static_cast<std::uint32_t>(runs.size())});
    runs_.insert(runs_.end(), runs.begin(), runs.end());
}

void RegionRuns::setRegion(Covers covers) {
    covers_ = std::move(covers);
    lastKnown_ = false;
    std::sort(entities_.begin(), entities_.end(),
              [](const Entity& a, const Entity& b) { return a.id < b.id; });
}

std::span<const ge::PieceRange> RegionRuns::find(AcDbObjectId entity, const AcGePoint2d& a,
                                                 const AcGePoint2d& b) const {
    if (!covers_ || entities_.empty()) {
        return {};
    }
    const auto it = std::lower_bound(entities_.begin(), entities_.end(), entity,
                                     [](const Entity& e, AcDbObjectId id) { return e.id < id; });
    if (it == entities_.end() || it->id != entity || !coversSegment(a, b)) {
        return {};
    }
    return std::span(runs_).subspan(it->first, it->count);
}

bool RegionRuns::coversSegment(const AcGePoint2d& a, const AcGePoint2d& b) const {
    if (!lastKnown_ || a != lastA_ || b != lastB_) {
        lastA_ = a;
        lastB_ = b;
        // Both ends suffice because the region is convex.
        lastCovered_ = covers_(a) && covers_(b);
        lastKnown_ = true;
    }
    return lastCovered_;
}

} // namespace db
