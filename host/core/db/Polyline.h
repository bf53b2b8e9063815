// AcDbPolyline: the lightweight polyline, the common form of contour lines.
#pragma once

#include "host/core/db/ChainOutlines.h"
#include "host/core/db/Curve.h"
#include "host/core/db/Derived.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/PieceIndex.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Vector3d.h"

#include <memory>
#include <vector>

// Vertices are 2D points of the polyline's plane (its OCS: the normal and the elevation, DXF
// 210 and 38), each with the bulge of the piece that starts there and the start and end widths
// of that piece. The polyline is its chain of pieces (ge::Chain2d); open unless closed, when a
// last piece runs back to vertex 0.
//
// Memory (contour drawings hold millions of vertices): the vertices are one array of 2D points
// (16 bytes each); bulges and widths take an array each only once some value is non-zero; no
// object per vertex. The piece index for intersections is built on the first query of a long
// polyline and dropped by every change. A reader that knows the vertex count (DXF 90) reserves
// it, so that the arrays hold no spare capacity.
//
// Indices: the accessors give eInvalidIndex for an index at or past numVerts(); addVertexAt
// accepts numVerts() (appending).
class AcDbPolyline : public rx::Members<AcDbPolyline, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbPolyline";
    static constexpr std::u16string_view kDxfName = u"LWPOLYLINE";

    AcDbPolyline();
    // An empty polyline with room for numVerts vertices.
    explicit AcDbPolyline(unsigned int numVerts);
    ~AcDbPolyline() override;

    unsigned int numVerts() const { return static_cast<unsigned int>(chain_.numVertices()); }
    // Vertex index in world coordinates (the plane point lifted by the elevation and turned by
    // the normal).
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    // Vertex index in plane (OCS) coordinates.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;

    // Inserts a vertex before index (index == numVerts() appends). Negative widths mean none
    // (0): the piece takes the constant width.
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);

    bool isClosed() const override { return chain_.isClosed(); }
    Acad::ErrorStatus setClosed(bool closed);
    // The plane's distance from the origin along the normal (DXF 38).
    double elevation() const { return chain_.plane().elevation(); }
    Acad::ErrorStatus setElevation(double elevation);
    // The unit normal of the plane (DXF 210); a zero normal is taken as (0, 0, 1).
    const AcGeVector3d& normal() const { return chain_.plane().normal(); }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    // The width of every piece that has no widths of its own (DXF 43).
    Acad::ErrorStatus getConstantWidth(double& width) const;
    Acad::ErrorStatus setConstantWidth(double width);
    // Linetype generation across vertices (DXF 70 bit 128).
    bool hasPlinegen() const { return plinegen_; }
    Acad::ErrorStatus setPlinegen(bool plinegen);

    bool hasBulges() const { return chain_.hasBulges(); }
    bool hasWidth() const { return !widths_.empty(); }
    bool isOnlyLines() const;

    // A vertex's widths (the piece that starts there), as kept.
    struct Widths {
        double start = 0.0;
        double end = 0.0;
    };

    // Host side.
    const ge::Chain2d& chain() const { return chain_; }
    void reserveVertices(unsigned int numVerts) { chain_.reserve(numVerts); }
    // Replaces the vertices with these, taken whole, as a reader gathers them: bulges and
    // widths are empty or hold one entry per vertex (widths not negative). The same polyline as
    // adding them one by one, without the checks and the copies of each vertex.
    Acad::ErrorStatus takeVertices(std::vector<AcGePoint2d> points, std::vector<double> bulges,
                                   std::vector<Widths> widths);
    // Gives back spare capacity of the vertex arrays (after appending without a reserve).
    void shrinkToFit();

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    // The chain simplified within 2^band drawing units, for drawing it where a pixel holds many
    // of its vertices (db::ChainOutlines); null when it is drawn whole. Made on first use and
    // dropped by every change; not for use from two threads at once.
    const db::ChainOutline* outline(int band) const;
    void accept(db::EntityVisitor& visitor) const override;

private:
    // A change of the vertices or the plane: the piece index no longer fits.
    void geometryChanged() {
        pieceIndex_.reset();
        outlines_.reset();
    }
    bool validIndex(unsigned int index) const { return index < numVerts(); }

    ge::Chain2d chain_;
    std::vector<Widths> widths_; // empty, or one per vertex
    double constantWidth_ = 0.0;
    double thickness_ = 0.0;
    bool plinegen_ = false;
    mutable db::Derived<ge::ChainIndex2d> pieceIndex_;
    mutable db::Derived<db::ChainOutlines> outlines_;
};
