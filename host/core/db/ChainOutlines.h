// db::ChainOutlines: simplified copies of a long chain of straight pieces, one per scale band,
// for drawing it small.
#pragma once

#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Point2d.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace db {

// A chain's vertices simplified within a tolerance (ge::simplify), in plane coordinates, as
// offsets from the first vertex in single precision (half the memory of doubles, and a few
// millimetres over tens of kilometres, far below the tolerances a copy is made for). A closed
// chain's copy ends with its first vertex again.
struct ChainOutline {
    AcGePoint2d origin;
    std::vector<std::array<float, 2>> offsets;
};

// Copies by scale band: band b is the simplification within 2^b drawing units. A band is made
// on first use and kept until the chain changes (its owner then drops them all). A band that
// would keep more than half the vertices is remembered as not worth a copy and is not tried
// again; so are chains of bulge pieces and chains of fewer than kMinVertices vertices.
//
// Not for use on one chain from two threads at once.
class ChainOutlines {
public:
    static constexpr std::size_t kMinVertices = 64;

    // The copy of the chain for the band, or null when the chain is drawn whole there.
    const ChainOutline* at(const ge::Chain2d& chain, int band);

private:
    struct Band {
        int band = 0;
        std::unique_ptr<ChainOutline> outline; // null: not worth a copy
    };

    std::vector<Band> bands_;
};

} // namespace db
