// db::RegionRuns: the pieces of chains that the last crossing selection found near its region,
// kept for the intersections with the selected chains that follow it.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/PieceIndex.h"
#include "host/core/ge/Point2d.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace db {

// A crossing selection over a convex region finds, through the spatial index, the runs of each
// long chain whose boxes come near the region, and tests their pieces; the engine then
// intersects each selected chain with a segment that lies in that region (the segment is an
// edge of its own crossing polygon). Every piece within AcGeTol::equalPoint of such a segment
// lies within that tolerance of the region, so in one of those runs: the intersection needs
// to look at them alone, and the chain's own piece index is neither built nor walked.
//
// The selection records, of the runs whose boxes come within twice the tolerance of the
// region, the pieces that no axis separates from the region by more than that (in ranges of
// consecutive pieces), and a segment counts as lying in the region when both its ends lie
// within the tolerance of it (covers): what rounding takes from one test the margin of the
// other gives back.
//
// The database forgets everything at every write open (a chain that changes may leave its
// runs) and the next selection starts over. Like the selection that fills it, it serves one
// thread at a time: find keeps the answer for the last segment it was asked about.
class RegionRuns {
public:
    using Covers = std::function<bool(const AcGePoint2d&)>;

    // Forgets everything.
    void clear();
    // Records the ranges of pieces of a chain, in chain order, that may come near the region.
    void add(AcDbObjectId entity, std::span<const ge::PieceRange> runs);
    // Ends a recording: the runs added since clear() are those of the convex region of which
    // covers(p) tells whether p lies within the tolerance.
    void setRegion(Covers covers);

    // The runs recorded for entity when the plan segment from a to b lies in the region; empty
    // when none are known.
    std::span<const ge::PieceRange> find(AcDbObjectId entity, const AcGePoint2d& a,
                                         const AcGePoint2d& b) const;

private:
    struct Entity {
        AcDbObjectId id;
        std::uint32_t first = 0; // into runs_
        std::uint32_t count = 0;
    };

    // Whether the segment asked about last lies in the region: the engine asks for each chain
    // its selection found, with the same segment.
    bool coversSegment(const AcGePoint2d& a, const AcGePoint2d& b) const;

    Covers covers_;
    mutable bool lastKnown_ = false;
    mutable AcGePoint2d lastA_;
    mutable AcGePoint2d lastB_;
    mutable bool lastCovered_ = false;
    std::vector<ge::PieceRange> runs_;
    std::vector<Entity> entities_; // sorted by id once the region is set
};

} // namespace db
