// The runs of the last crossing selection's chains.
#include "host/core/db/RegionRuns.h"

namespace db {

void RegionRuns::reset(Covers covers) {
    clear();
    covers_ = std::move(covers);
}

void RegionRuns::clear() {
    covers_ = nullptr;
    runs_.clear();
    entities_.clear();
}

void RegionRuns::add(AcDbObjectId entity, std::span<const ge::PieceRange> runs) {
    if (!covers_ || runs.empty()) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(runs_.size());
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    entities_[entity] = {first, static_cast<std::uint32_t>(runs.size())};
}

std::span<const ge::PieceRange> RegionRuns::find(AcDbObjectId entity, const AcGePoint2d& a,
                                                 const AcGePoint2d& b) const {
    if (entities_.empty()) {
        return {};
    }
    const auto it = entities_.find(entity);
    if (it == entities_.end() || !covers_(a) || !covers_(b)) {
        return {};
    }
    return std::span(runs_).subspan(it->second.first, it->second.second);
}

} // namespace db
