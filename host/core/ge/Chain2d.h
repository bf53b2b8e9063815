// A polyline in an OCS plane: straight and bulge-arc pieces computed from its vertex arrays.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Ocs.h"
#include "host/core/ge/Point2d.h"

#include <cstddef>
#include <vector>

namespace ge {

// One piece of a Chain2d, in plane coordinates: the straight segment or the bulge arc (bulge =
// tan(included angle / 4), positive counter-clockwise about the plane's normal) from `from`
// to `to`. A piece whose ends coincide is a point, whatever its bulge.
struct Piece2d {
    AcGePoint2d from;
    AcGePoint2d to;
    double bulge = 0.0;
};

// The geometry of a lightweight polyline or a heavy 2D polyline: vertices in plane
// coordinates, an optional bulge per vertex (for the piece that starts there), a closed flag
// and the plane (normal and elevation). Pieces are not stored: piece i runs from vertex i to
// vertex i + 1 (to vertex 0 for the closing piece of a closed chain) with bulge(i).
//
// Memory: 16 bytes per vertex; bulges take 8 more per vertex only once one is non-zero
// (the array stays empty for chains of straight pieces). Widths are display data and stay
// with the owner.
//
// Degenerate input: zero-length pieces (a vertex repeated, as contour tracers write them) are
// points; a one-vertex chain is one point; an empty chain has no pieces. A closed chain whose
// last vertex repeats the first has a zero-length closing piece.
class Chain2d {
public:
    Chain2d() = default;
    // bulges is empty or has one entry per vertex.
    Chain2d(std::vector<AcGePoint2d> vertices, std::vector<double> bulges, bool closed,
            const OcsPlane& plane);

    std::size_t numVertices() const { return vertices_.size(); }
    // n - 1 for an open chain, n for a closed one (n >= 2), 1 for a single vertex.
    std::size_t numPieces() const;
    const AcGePoint2d& vertex(std::size_t i) const { return vertices_[i]; }
    double bulge(std::size_t i) const { return bulges_.empty() ? 0.0 : bulges_[i]; }
    bool hasBulges() const { return !bulges_.empty(); }
    bool isClosed() const { return closed_; }
    const OcsPlane& plane() const { return plane_; }
    const std::vector<AcGePoint2d>& vertices() const { return vertices_; }
    // Empty, or one bulge per vertex.
    const std::vector<double>& bulges() const { return bulges_; }

    Piece2d piece(std::size_t i) const;
    // Exact box of piece i in plane coordinates (an arc's axis extremes included).
    Box2d pieceExtents(std::size_t i) const;
    // Exact box in plane coordinates.
    Box2d planeExtents() const;
    // Exact box in world coordinates.
    Box3d extents() const;
    AcGePoint3d toWorld(const AcGePoint2d& p) const { return plane_.toWorld(p); }

    void setPlane(const OcsPlane& plane) { plane_ = plane; }
    void setClosed(bool closed) { closed_ = closed; }
    void reserve(std::size_t n) { vertices_.reserve(n); }
    // Gives back unused capacity (after building a chain by appending).
    void shrinkToFit();
    void addVertex(const AcGePoint2d& p, double bulge = 0.0);
    // Inserts before index i (i <= numVertices()).
    void insertVertex(std::size_t i, const AcGePoint2d& p, double bulge = 0.0);
    void removeVertex(std::size_t i);
    void setVertex(std::size_t i, const AcGePoint2d& p) { vertices_[i] = p; }
    void setBulge(std::size_t i, double bulge);

private:
    std::vector<AcGePoint2d> vertices_;
    std::vector<double> bulges_;
    OcsPlane plane_;
    bool closed_ = false;
};

} // namespace ge
