// A 3D polyline: straight pieces between vertices in world coordinates.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/Point3d.h"

#include <cstddef>
#include <vector>

namespace ge {

// The geometry of a 3D polyline: world vertices and a closed flag; piece i is the segment from
// vertex i to vertex i + 1 (to vertex 0 for the closing piece). 24 bytes per vertex.
// Degenerate input as for Chain2d: zero-length pieces are points, one vertex is one point.
class Chain3d {
public:
    Chain3d() = default;
    Chain3d(std::vector<AcGePoint3d> vertices, bool closed);

    std::size_t numVertices() const { return vertices_.size(); }
    std::size_t numPieces() const;
    const AcGePoint3d& vertex(std::size_t i) const { return vertices_[i]; }
    bool isClosed() const { return closed_; }
    const std::vector<AcGePoint3d>& vertices() const { return vertices_; }

    AcGeLineSeg3d piece(std::size_t i) const;
    Box3d pieceExtents(std::size_t i) const { return piece(i).extents(); }
    Box3d extents() const;

    void setClosed(bool closed) { closed_ = closed; }
    void reserve(std::size_t n) { vertices_.reserve(n); }
    void shrinkToFit() { vertices_.shrink_to_fit(); }
    void addVertex(const AcGePoint3d& p) { vertices_.push_back(p); }
    void insertVertex(std::size_t i, const AcGePoint3d& p);
    void removeVertex(std::size_t i);
    void setVertex(std::size_t i, const AcGePoint3d& p) { vertices_[i] = p; }

private:
    std::vector<AcGePoint3d> vertices_;
    bool closed_ = false;
};

} // namespace ge
