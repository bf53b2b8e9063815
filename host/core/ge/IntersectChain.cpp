// Segment against the chains of polylines: planar (OCS) chains and 3D chains.
#include "host/core/ge/Intersect.h"
#include "host/core/ge/Output.h"
#include "host/core/ge/SegmentKernels.h"
#include "host/core/ge/SpaceKernels.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace ge {

namespace {

using kernel::kTol;

// The pieces of a chain that an intersection examines: those of the runs given (cut at the
// chain's end), else those that the index does not rule out, else every piece.
template <class Index>
struct Candidates {
    const Index* index = nullptr;
    std::span<const PieceRange> runs;

    // Calls visitRun(first, last) for every run of candidate pieces [first, last), in chain
    // order; accept(box) judges the index's boxes.
    template <class Accept, class VisitRun>
    void forEachRun(std::size_t numPieces, Accept&& accept, VisitRun&& visitRun) const {
        if (!runs.empty()) {
            for (const PieceRange& run : runs) {
                const std::size_t end = std::min<std::size_t>(run.end, numPieces);
                if (run.first < end) {
                    visitRun(std::size_t{run.first}, end);
                }
            }
        } else if (index == nullptr || index->numPieces() != numPieces) {
            visitRun(std::size_t{0}, numPieces);
        } else {
            index->query(accept, visitRun);
        }
    }

    // Calls visit(i) for every candidate piece.
    template <class Accept, class Visit>
    void forEach(std::size_t numPieces, Accept&& accept, Visit&& visit) const {
        forEachRun(numPieces, accept, [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) {
                visit(i);
            }
        });
    }
};

// The straight-only chain: pieces straight from the vertex array, the common contour.
template <class Emit>
void straightPieces(const kernel::Query2d& q, const Chain2d& chain,
                    const Candidates<ChainIndex2d>& candidates, Emit& emit) {
    const AcGePoint2d* v = chain.vertices().data();
    const std::size_t n = chain.numVertices();
    const auto visit = [&](std::size_t i) {
        const AcGePoint2d& a = v[i];
        const AcGePoint2d& b = v[i + 1 < n ? i + 1 : 0];
        // The kernel's first two tests, here where they cost no call: most pieces of a run lie
        // beside the query's box, most others wholly on one side of its line.
        if (std::max(a.x, b.x) < q.box.min.x || std::min(a.x, b.x) > q.box.max.x ||
            std::max(a.y, b.y) < q.box.min.y || std::min(a.y, b.y) > q.box.max.y ||
            kernel::oneSide(q, a, b)) {
            return;
        }
        kernel::segmentStraight(q, a, b, emit);
    };
    candidates.forEach(
        chain.numPieces(), [&](const Box2d& box) { return q.hits(box); }, visit);
}

std::size_t intersectChain(const AcGeLineSeg3d& seg, const Chain2d& chain,
                           std::vector<AcGePoint3d>& out,
                           const Candidates<ChainIndex2d>& candidates) {
    const std::size_t numPieces = chain.numPieces();
    if (numPieces == 0) {
        return 0;
    }
    const OcsPlane& plane = chain.plane();
    AcGePoint3d a = seg.startPoint();
    AcGePoint3d b = seg.endPoint();
    if (!plane.isWorldXY()) {
        a = plane.toOcs(a);
        b = plane.toOcs(b);
    }
    // Heights of the segment's ends above the chain's plane: both beyond kTol on one side is
    // the common reject of a contour at another elevation.
    const double h0 = a.z - plane.elevation();
    const double h1 = b.z - plane.elevation();
    if ((h0 > kTol && h1 > kTol) || (h0 < -kTol && h1 < -kTol)) {
        return 0;
    }
    const std::size_t first = out.size();
    auto emit = [&](const AcGePoint2d& p) {
        out.push_back(plane.toWorld(p));
    };
    if (std::abs(h0) <= kTol && std::abs(h1) <= kTol && a.distanceTo(b) > kTol) {
        // The segment lies in the plane: crossings of the plans.
        const kernel::Query2d q(a.convert2d(), b.convert2d());
        if (!chain.hasBulges()) {
            straightPieces(q, chain, candidates, emit);
        } else {
            candidates.forEach(
                numPieces, [&](const Box2d& box) { return q.hits(box); },
                [&](std::size_t i) { kernel::segmentPiece(q, chain.piece(i), emit); });
        }
    } else {
        // The segment passes through the plane (or is a point): only its crossing with the
        // plane can lie on the chain.
        const double t = std::abs(h0 - h1) > 0.0 ? std::clamp(h0 / (h0 - h1), 0.0, 1.0) : 0.0;
        const AcGePoint2d c = (a + (b - a) * t).convert2d();
        const Box2d probe = Box2d(c, c).expandBy(kTol);
        candidates.forEach(
            numPieces, [&](const Box2d& box) { return box.intersects(probe); },
            [&](std::size_t i) {
                const Piece2d p = chain.piece(i);
                if (p.bulge == 0.0 && !probe.intersects(Box2d(p.from, p.to))) {
                    return;
                }
                kernel::pointPiece(c, p, emit);
            });
    }
    return finishAlongSegment(seg, out, first);
}

std::size_t intersectChain(const AcGeLineSeg3d& seg, const Chain3d& chain,
                           std::vector<AcGePoint3d>& out,
                           const Candidates<ChainIndex3d>& candidates) {
    const std::size_t numPieces = chain.numPieces();
    if (numPieces == 0) {
        return 0;
    }
    const std::size_t first = out.size();
    const kernel::Query3d q(seg.startPoint(), seg.endPoint());
    auto emit = [&out](const AcGePoint3d& p) {
        out.push_back(p);
    };
    const AcGePoint3d* v = chain.vertices().data();
    const std::size_t n = chain.numVertices();
    candidates.forEach(
        numPieces, [&](const Box3d& box) { return q.hits(box); },
        [&](std::size_t i) { kernel::segmentStraight(q, v[i], v[i + 1 < n ? i + 1 : 0], emit); });
    return finishAlongSegment(seg, out, first);
}

} // namespace

std::size_t intersect(const AcGeLineSeg3d& seg, const Chain2d& chain, std::vector<AcGePoint3d>& out,
                      const ChainIndex2d* index) {
    return intersectChain(seg, chain, out, Candidates<ChainIndex2d>{index, {}});
}

std::size_t intersect(const AcGeLineSeg3d& seg, const Chain2d& chain, std::vector<AcGePoint3d>& out,
                      std::span<const PieceRange> runs) {
    return intersectChain(seg, chain, out, Candidates<ChainIndex2d>{nullptr, runs});
}

std::size_t intersect(const AcGeLineSeg3d& seg, const Chain3d& chain, std::vector<AcGePoint3d>& out,
                      const ChainIndex3d* index) {
    return intersectChain(seg, chain, out, Candidates<ChainIndex3d>{index, {}});
}

std::size_t intersect(const AcGeLineSeg3d& seg, const Chain3d& chain, std::vector<AcGePoint3d>& out,
                      std::span<const PieceRange> runs) {
    return intersectChain(seg, chain, out, Candidates<ChainIndex3d>{nullptr, runs});
}

} // namespace ge
