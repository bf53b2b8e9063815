// Simplified copies of chains by scale band.
#include "host/core/db/ChainOutlines.h"

#include "host/core/ge/Simplify.h"

#include <cmath>

namespace db {

namespace {

std::unique_ptr<ChainOutline> outlineOf(const ge::Chain2d& chain, double tol) {
    std::vector<AcGePoint2d> points = chain.vertices();
    if (chain.isClosed()) {
        // The first vertex is repeated so that the closing piece is simplified along with the
        // others.
        points.push_back(points.front());
    }
    std::vector<std::size_t> kept;
    ge::simplify(points, tol, kept);
    // Of 100 points, 50 kept still make a copy and 51 do not.
    if (2 * kept.size() > points.size()) {
        return nullptr;
    }
    auto outline = std::make_unique<ChainOutline>();
    outline->origin = points.front();
    outline->offsets.reserve(kept.size());
    for (const std::size_t i : kept) {
        // Subtracted in double precision and only then narrowed, so large coordinates lose no
        // detail.
        outline->offsets.push_back({static_cast<float>(points[i].x - outline->origin.x),
                                    static_cast<float>(points[i].y - outline->origin.y)});
    }
    return outline;
}

} // namespace

const ChainOutline* ChainOutlines::at(const ge::Chain2d& chain, int band) {
    for (const Band& b : bands_) {
        // A null outline found here is an answer too: the band was tried and rejected.
        if (b.band == band) {
            return b.outline.get();
        }
    }
    std::unique_ptr<ChainOutline> outline;
    if (!chain.hasBulges() && chain.numVertices() >= kMinVertices) {
        // Band 3 gives a tolerance of 8 units, band -2 one of 0.25.
        outline = outlineOf(chain, std::ldexp(1.0, band));
    }
    bands_.push_back({band, std::move(outline)});
    return bands_.back().outline.get();
}

} // namespace db
