// AcDb2dPolyline: the heavy 2D polyline (DXF POLYLINE with VERTEX records) in its plane.
#pragma once

#include "host/core/db/Curve.h"
#include "host/core/db/Derived.h"
#include "host/core/db/DxfTag.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/PieceIndex.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Vector3d.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace db {

// One VERTEX of a heavy polyline, kept whole for the round trip.
struct Vertex2d {
    // Vertex flags (DXF 70 of the VERTEX).
    static constexpr int kCurveFitExtra = 1; // inserted by curve fitting
    static constexpr int kTangent = 2;       // has a curve-fit tangent (50)
    static constexpr int kSplineFit = 8;     // inserted by spline fitting: lies on the curve
    static constexpr int kFrame = 16;        // spline frame control point: off the curve

    // In the polyline's OCS; z is the vertex's own 30, which the curve does not use (the
    // polyline's elevation is the height of every vertex).
    AcGePoint3d position;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    double tangent = 0.0;
    int flags = 0;
    AcDbHandle handle;
    std::shared_ptr<TagList> tags;
};

} // namespace db

// The polyline's flags (DXF 70) say which vertices lie on its curve:
// - spline fit (bit 4): only the vertices inserted by fitting (vertex flag 8) lie on the
//   curve; the frame control points (flag 16) do not and take no part in the geometry. A
//   spline-fit polyline without flag-8 vertices uses its vertices that are not frame points.
// - curve fit (bit 2), and a simple polyline: every vertex that is not a frame point, with its
//   bulge.
// The curve of those vertices is a ge::Chain2d in the polyline's plane (normal and elevation),
// derived on first use and dropped by every change.
class AcDb2dPolyline : public rx::Members<AcDb2dPolyline, AcDbCurve> {
public:
    static constexpr std::u16string_view kClassName = u"AcDb2dPolyline";
    static constexpr std::u16string_view kDxfName = u"POLYLINE";

    // Polyline flags (DXF 70).
    static constexpr int kClosed = 1;
    static constexpr int kCurveFit = 2;
    static constexpr int kSplineFit = 4;
    static constexpr int kPlinegen = 128;

    AcDb2dPolyline();
    ~AcDb2dPolyline() override;

    std::span<const db::Vertex2d> vertices() const { return vertices_; }
    unsigned int numVerts() const { return static_cast<unsigned int>(vertices_.size()); }
    Acad::ErrorStatus appendVertex(const db::Vertex2d& vertex);
    Acad::ErrorStatus setVertices(std::vector<db::Vertex2d> vertices);
    Acad::ErrorStatus setVertexAt(unsigned int index, const db::Vertex2d& vertex);

    // From the flags: spline fit with curve type 5 quadratic, otherwise cubic; curve fit;
    // simple.
    AcDb::Poly2dType polyType() const;
    // The raw flags (DXF 70) and smooth surface type (75: 5 quadratic, 6 cubic, 8 Bezier).
    int flags() const { return flags_; }
    Acad::ErrorStatus setFlags(int flags);
    int curveType() const { return curveType_; }
    Acad::ErrorStatus setCurveType(int curveType);

    bool isClosed() const override { return (flags_ & kClosed) != 0; }
    Acad::ErrorStatus setClosed(bool closed);
    // The height of the plane along the normal (the 30 of the POLYLINE's dummy point).
    double elevation() const { return elevation_; }
    Acad::ErrorStatus setElevation(double elevation);
    const AcGeVector3d& normal() const { return normal_; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
    double thickness() const { return thickness_; }
    Acad::ErrorStatus setThickness(double thickness);
    // Widths of vertices that give none (DXF 40 and 41 of the POLYLINE).
    double defaultStartWidth() const { return defaultStartWidth_; }
    double defaultEndWidth() const { return defaultEndWidth_; }
    Acad::ErrorStatus setDefaultWidths(double startWidth, double endWidth);

    // Host side: the SEQEND that closes the vertex list.
    const db::SubRecord* seqEnd() const { return seqEnd_ ? &*seqEnd_ : nullptr; }
    void setSeqEnd(const db::SubRecord& seqEnd);
    // The curve through the vertices that lie on it (see above).
    const ge::Chain2d& chain() const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    db::Shape shape(bool withPieceIndex = false) const override;
    void accept(db::EntityVisitor& visitor) const override;

private:
    void geometryChanged();

    std::vector<db::Vertex2d> vertices_;
    AcGeVector3d normal_ = AcGeVector3d::kZAxis;
    double elevation_ = 0.0;
    double thickness_ = 0.0;
    double defaultStartWidth_ = 0.0;
    double defaultEndWidth_ = 0.0;
    int flags_ = 0;
    int curveType_ = 0;
    std::optional<db::SubRecord> seqEnd_;
    mutable db::Derived<ge::Chain2d> chain_;
    mutable db::Derived<ge::ChainIndex2d> pieceIndex_;
};
