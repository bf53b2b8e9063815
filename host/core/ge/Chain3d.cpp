// Chain3d: pieces computed from the vertex array, extents, edits.
#include "host/core/ge/Chain3d.h"

#include <iterator>

namespace ge {

// Holds a 3D polyline as its vertices and a closed flag, from which segments are built on request,
// so an edit changes the adjoining pieces with nothing else to update.
Chain3d::Chain3d(std::vector<AcGePoint3d> vertices, bool closed)
    : vertices_(std::move(vertices)), closed_(closed) {}

std::size_t Chain3d::numPieces() const {
    const std::size_t n = vertices_.size();
    if (n <= 1) {
        return n;
    }
    return closed_ ? n : n - 1;
}

AcGeLineSeg3d Chain3d::piece(std::size_t i) const {
    const std::size_t n = vertices_.size();
    const std::size_t next = i + 1 < n ? i + 1 : 0;
    return {vertices_[i], vertices_[n == 1 ? i : next]};
}

Box3d Chain3d::extents() const {
    Box3d box;
    // A segment never leaves the box of its ends, so the vertices suffice and the closing piece
    // adds nothing.
    for (const AcGePoint3d& p : vertices_) {
        box.add(p);
    }
    return box;
}

void Chain3d::insertVertex(std::size_t i, const AcGePoint3d& p) {
    vertices_.insert(vertices_.begin() + static_cast<std::ptrdiff_t>(i), p);
}

void Chain3d::removeVertex(std::size_t i) {
    vertices_.erase(vertices_.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace ge
