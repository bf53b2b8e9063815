// Chain2d: pieces computed from the vertex arrays, extents, edits.
#include "host/core/ge/Chain2d.h"

#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/CircArc3d.h"

#include <iterator>

namespace ge {

// Computes a planar polyline's pieces on demand from a vertex array and a bulge array that is
// either empty or exactly as long. The constructor and the edits keep the two lengths in step,
// since bulge(i) indexes the array with no check of its size. Arcs are boxed by BulgeArc2d in
// plane coordinates, and by the world-space arcs of bulgeArc when the plane is tilted.
Chain2d::Chain2d(std::vector<AcGePoint2d> vertices, std::vector<double> bulges, bool closed,
                 const OcsPlane& plane)
    : vertices_(std::move(vertices)), bulges_(std::move(bulges)), plane_(plane), closed_(closed) {
    bulges_.resize(bulges_.empty() ? 0 : vertices_.size(), 0.0);
}

std::size_t Chain2d::numPieces() const {
    const std::size_t n = vertices_.size();
    if (n <= 1) {
        return n;
    }
    return closed_ ? n : n - 1;
}

Piece2d Chain2d::piece(std::size_t i) const {
    const std::size_t n = vertices_.size();
    // The last vertex wraps to vertex 0: with 4 vertices, piece 3 runs from 3 to 0. An open chain
    // has numPieces() 3, so loops stop before it.
    const std::size_t next = i + 1 < n ? i + 1 : 0;
    return {vertices_[i], vertices_[n == 1 ? i : next], bulge(i)};
}

Box2d Chain2d::pieceExtents(std::size_t i) const {
    const Piece2d p = piece(i);
    // BulgeArc2d divides by the chord length and by the bulge, so neither may be zero; the ends
    // alone bound such a piece.
    if (p.bulge == 0.0 || p.from == p.to) {
        return {p.from, p.to};
    }
    return BulgeArc2d(p.from, p.to, p.bulge).extents();
}

Box2d Chain2d::planeExtents() const {
    Box2d box;
    if (bulges_.empty()) {
        for (const AcGePoint2d& p : vertices_) {
            box.add(p);
        }
        return box;
    }
    for (std::size_t i = 0; i < numPieces(); ++i) {
        box.add(pieceExtents(i));
    }
    return box;
}

Box3d Chain2d::extents() const {
    Box3d box;
    if (plane_.isWorldXY()) {
        const Box2d plan = planeExtents();
        // An empty box has infinite corners, which would spread into the world box.
        if (!plan.isEmpty()) {
            box.add(toWorld(plan.min));
            box.add(toWorld(plan.max));
        }
        return box;
    }
    // In a tilted plane the world extremes of an arc are not those of its plane box.
    for (const AcGePoint2d& v : vertices_) {
        box.add(toWorld(v));
    }
    for (std::size_t i = 0; hasBulges() && i < numPieces(); ++i) {
        const Piece2d p = piece(i);
        // bulgeArc gives nothing for straight or zero-length pieces, whose ends are in the box
        // already.
        if (const auto arc = bulgeArc(p.from, p.to, p.bulge, plane_)) {
            box.add(arc->extents());
        }
    }
    return box;
}

void Chain2d::shrinkToFit() {
    vertices_.shrink_to_fit();
    bulges_.shrink_to_fit();
}

void Chain2d::addVertex(const AcGePoint2d& p, double bulge) {
    insertVertex(vertices_.size(), p, bulge);
}

void Chain2d::insertVertex(std::size_t i, const AcGePoint2d& p, double bulge) {
    vertices_.insert(vertices_.begin() + static_cast<std::ptrdiff_t>(i), p);
    if (!bulges_.empty() || bulge != 0.0) {
        // The size less one is the count before the insertion, so a first bulge fills in zeros for
        // the older vertices: 0.5 inserted at 1 among 3 straight vertices gives {0, 0.5, 0, 0}.
        bulges_.resize(vertices_.size() - 1, 0.0);
        bulges_.insert(bulges_.begin() + static_cast<std::ptrdiff_t>(i), bulge);
    }
}

void Chain2d::removeVertex(std::size_t i) {
    vertices_.erase(vertices_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!bulges_.empty()) {
        bulges_.erase(bulges_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Chain2d::setBulge(std::size_t i, double bulge) {
    if (bulges_.empty()) {
        if (bulge == 0.0) {
            return;
        }
        bulges_.resize(vertices_.size(), 0.0);
    }
    bulges_[i] = bulge;
}

} // namespace ge
