// AcDb3dPolyline: the 3D polyline (DXF POLYLINE with flag 8), vertices in world coordinates.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/db/Derived.h"
#include "host/core/db/DxfTag.h"
#include "host/core/ge/Chain3d.h"
#include "host/core/ge/PieceIndex.h"
#include "host/core/ge/Point3d.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace db {

// One VERTEX of a 3D polyline, kept whole for the round trip.
struct Vertex3d {
    static constexpr int kSplineFit = 8; // inserted by spline fitting: lies on the curve
    static constexpr int kFrame = 16;    // spline frame control point: off the curve
    static constexpr int k3dVertex = 32; // every vertex of a 3D polyline carries it

    AcGePoint3d position;
    int flags = k3dVertex;
    AcDbHandle handle;
    std::shared_ptr<TagList> tags;
};

} // namespace db

// The vertices on the curve follow the 2D polyline's rule: for a spline-fit polyline (70 bit 4)
// the flag-8 vertices (or, when there are none, those that are not frame points), otherwise
// every vertex that is not a frame point. The curve is their ge::Chain3d, derived on first use.
class AcDb3dPolyline : public rx::Members<AcDb3dPolyline, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDb3dPolyline";
    static constexpr std::u16string_view kDxfName = u"POLYLINE";

    static constexpr int kClosed = 1;
    static constexpr int kSplineFit = 4;
    static constexpr int k3dPolyline = 8;

    AcDb3dPolyline();
    // A simple polyline through the points.
    AcDb3dPolyline(const AcGePoint3dArray& points, bool closed = false);
    ~AcDb3dPolyline() override;

    std::span<const db::Vertex3d> vertices() const { return vertices_; }
    unsigned int numVerts() const { return static_cast<unsigned int>(vertices_.size()); }
    Acad::ErrorStatus appendVertex(const db::Vertex3d& vertex);
    Acad::ErrorStatus setVertices(std::vector<db::Vertex3d> vertices);
    Acad::ErrorStatus setVertexAt(unsigned int index, const db::Vertex3d& vertex);

    AcDb::Poly3dType polyType() const;
    // The raw flags (DXF 70; bit 8 is always set) and curve type (75).
    int flags() const { return flags_; }
    Acad::ErrorStatus setFlags(int flags);
    int curveType() const { return curveType_; }
    Acad::ErrorStatus setCurveType(int curveType);
    bool isClosed() const override { return (flags_ & kClosed) != 0; }
    Acad::ErrorStatus setClosed(bool closed);

    const db::SubRecord* seqEnd() const { return seqEnd_ ? &*seqEnd_ : nullptr; }
    void setSeqEnd(const db::SubRecord& seqEnd);
    const ge::Chain3d& chain() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    void geometryChanged();

    std::vector<db::Vertex3d> vertices_;
    int flags_ = k3dPolyline;
    int curveType_ = 0;
    std::optional<db::SubRecord> seqEnd_;
    mutable db::Derived<ge::Chain3d> chain_;
    mutable db::Derived<ge::ChainIndex3d> pieceIndex_;
};
