// Heavy 2D polylines: the vertices as read, the curve of those that lie on it.
#include "host/core/db/Polyline2d.h"

#include "host/core/db/DxfTag.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <algorithm>

namespace {

// The vertices that lie on the curve: for a spline-fit polyline those made by fitting, when
// it has any; otherwise every vertex that is not a frame control point.
bool onCurve(const db::Vertex2d& v, bool fitted) {
    return fitted ? (v.flags & db::Vertex2d::kSplineFit) != 0
                  : (v.flags & db::Vertex2d::kFrame) == 0;
}

} // namespace

AcDb2dPolyline::AcDb2dPolyline() = default;
AcDb2dPolyline::~AcDb2dPolyline() = default;

// The chain is made from the vertices, flags, elevation and normal, and the piece index from the
// chain, so a change to any of these must come through here. Widths, thickness and curve type are
// in neither.
void AcDb2dPolyline::geometryChanged() {
    chain_.reset();
    pieceIndex_.reset();
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(const db::Vertex2d& vertex) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        vertices_.push_back(vertex);
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDb2dPolyline::setVertices(std::vector<db::Vertex2d> vertices) {
    const Acad::ErrorStatus status = writeField(vertices_, std::move(vertices));
    // Dropped whatever the status; after a refused write this costs no more than building the
    // curve again.
    geometryChanged();
    return status;
}

Acad::ErrorStatus AcDb2dPolyline::setVertexAt(unsigned int index, const db::Vertex2d& vertex) {
    if (index >= numVerts()) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = writeField(vertices_[index], vertex);
    geometryChanged();
    return status;
}

AcDb::Poly2dType AcDb2dPolyline::polyType() const {
    // The spline flag wins when the curve-fit flag is set as well. Any curve type other than 5
    // counts as cubic.
    if ((flags_ & kSplineFit) != 0) {
        return curveType_ == 5 ? AcDb::k2dQuadSplinePoly : AcDb::k2dCubicSplinePoly;
    }
    return (flags_ & kCurveFit) != 0 ? AcDb::k2dFitCurvePoly : AcDb::k2dSimplePoly;
}

Acad::ErrorStatus AcDb2dPolyline::setFlags(int flags) {
    const Acad::ErrorStatus status = writeField(flags_, flags);
    // The closed and spline-fit bits both shape the chain.
    geometryChanged();
    return status;
}

Acad::ErrorStatus AcDb2dPolyline::setCurveType(int curveType) {
    return writeField(curveType_, curveType);
}

Acad::ErrorStatus AcDb2dPolyline::setClosed(bool closed) {
    // Changes the closed bit alone and goes through setFlags, which drops the chain built with the
    // old value.
    return setFlags(closed ? flags_ | kClosed : flags_ & ~kClosed);
}

Acad::ErrorStatus AcDb2dPolyline::setElevation(double elevation) {
    const Acad::ErrorStatus status = writeField(elevation_, elevation);
    geometryChanged();
    return status;
}

Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = writeField(normal_, db::unitNormal(normal));
    geometryChanged();
    return status;
}

Acad::ErrorStatus AcDb2dPolyline::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDb2dPolyline::setDefaultWidths(double startWidth, double endWidth) {
    // One check covers both widths, so they change together or not at all.
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        defaultStartWidth_ = startWidth;
        defaultEndWidth_ = endWidth;
    }
    return status;
}

void AcDb2dPolyline::setSeqEnd(const db::SubRecord& seqEnd) {
    seqEnd_ = seqEnd;
}

// Builds the curve on first use and keeps it until geometryChanged, which also ends the life of
// the reference returned here.
const ge::Chain2d& AcDb2dPolyline::chain() const {
    if (!chain_) {
        // The polyline's flag alone is not enough: if no vertex was made by fitting, choosing
        // fitted ones would leave the curve empty, so the vertices outside the frame are taken.
        const bool fitted =
            (flags_ & kSplineFit) != 0 &&
            std::any_of(vertices_.begin(), vertices_.end(), [](const db::Vertex2d& v) {
                return (v.flags & db::Vertex2d::kSplineFit) != 0;
            });
        std::vector<AcGePoint2d> points;
        std::vector<double> bulges;
        bool anyBulge = false;
        // Chain indices can differ from vertex indices: if vertices 1 and 3 of five are left out,
        // chain vertex 1 is vertex 2.
        for (const db::Vertex2d& v : vertices_) {
            if (onCurve(v, fitted)) {
                // The vertex's own z is not used; the plane's elevation gives the height of the
                // whole curve.
                points.emplace_back(v.position.x, v.position.y);
                bulges.push_back(v.bulge);
                anyBulge = anyBulge || v.bulge != 0.0;
            }
        }
        // Bulges that are all zero are passed as an empty list, which describes the same straight
        // pieces.
        if (!anyBulge) {
            bulges.clear();
        }
        chain_ = std::make_unique<ge::Chain2d>(std::move(points), std::move(bulges), isClosed(),
                                               ge::OcsPlane(normal_, elevation_));
    }
    return *chain_;
}

Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& xform) {
    // Built from the old normal and elevation, and needed until the new elevation has been
    // computed.
    const ge::OcsPlane plane(normal_, elevation_);
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(plane, xform);
    if (!landed) {
        return Acad::eInvalidInput;
    }
    double scale = 1.0;
    const bool similar = xform.isUniformScaledOrthogonal(&scale);
    const bool straight = std::all_of(vertices_.begin(), vertices_.end(),
                                      [](const db::Vertex2d& v) { return v.bulge == 0.0; });
    // A bulge describes a circular arc, which a non-uniform scale would make elliptic. Every
    // stored vertex counts, also those that are not on the curve.
    if (!similar && !straight) {
        return Acad::eCannotScaleNonUniformly;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // Runs over all stored vertices, frame points included, so that the frame moves along with the
    // curve.
    for (db::Vertex2d& v : vertices_) {
        const AcGePoint2d at(v.position.x, v.position.y);
        const AcGePoint3d p = landed->toOcs(xform.apply(plane.toWorld(at)));
        v.position.x = p.x;
        v.position.y = p.y;
        if (similar) {
            v.startWidth *= scale;
            v.endWidth *= scale;
        }
    }
    // All points of the old plane land at one height, so its origin is enough. Raising a
    // horizontal plane at elevation 3 by 2 gives 5.
    elevation_ = landed->toOcs(xform.apply(plane.toWorld(AcGePoint2d()))).z;
    normal_ = landed->normal();
    if (similar) {
        defaultStartWidth_ *= scale;
        defaultEndWidth_ *= scale;
        thickness_ *= scale;
    }
    geometryChanged();
    return Acad::eOk;
}

db::Shape AcDb2dPolyline::shape(bool withPieceIndex) const {
    // Fetched first, because this may have to build the curve that the shape and the piece index
    // both rest on.
    const ge::Chain2d& curve = chain();
    db::Shape s{&curve};
    if (withPieceIndex && curve.numPieces() >= db::kPieceIndexMinPieces) {
        if (!pieceIndex_) {
            pieceIndex_ = std::make_unique<ge::ChainIndex2d>(ge::buildIndex(curve));
        }
        s.index2d = pieceIndex_.get();
    }
    return s;
}

void AcDb2dPolyline::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
