// 3D polylines: the vertices as read, the curve of those that lie on it.
#include "host/core/db/Polyline3d.h"

#include "host/core/db/DxfTag.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Shape.h"

#include <algorithm>

namespace {

// Stores a 3D polyline's vertices as given and derives from them, on demand, the curve that
// painting and intersection use. The setters that change vertices or flags drop the cached chain
// and its piece index through geometryChanged; chain() then rebuilds the one and shape() the
// other. Since shape() hands out pointers into these caches, a Shape must not be used after such a
// change.
bool onCurve(const db::Vertex3d& v, bool fitted) {
    return fitted ? (v.flags & db::Vertex3d::kSplineFit) != 0
                  : (v.flags & db::Vertex3d::kFrame) == 0;
}

} // namespace

AcDb3dPolyline::AcDb3dPolyline() = default;

AcDb3dPolyline::AcDb3dPolyline(const AcGePoint3dArray& points, bool closed) {
    vertices_.reserve(points.size());
    for (const AcGePoint3d& p : points) {
        vertices_.push_back({p, db::Vertex3d::k3dVertex, {}, {}});
    }
    if (closed) {
        flags_ |= kClosed;
    }
}

AcDb3dPolyline::~AcDb3dPolyline() = default;

// The piece index is built from the chain, so the two go together: an index that outlived its
// chain would describe pieces that are gone.
void AcDb3dPolyline::geometryChanged() {
    chain_.reset();
    pieceIndex_.reset();
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(const db::Vertex3d& vertex) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        vertices_.push_back(vertex);
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDb3dPolyline::setVertices(std::vector<db::Vertex3d> vertices) {
    const Acad::ErrorStatus status = writeField(vertices_, std::move(vertices));
    geometryChanged();
    return status;
}

Acad::ErrorStatus AcDb3dPolyline::setVertexAt(unsigned int index, const db::Vertex3d& vertex) {
    if (index >= numVerts()) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = writeField(vertices_[index], vertex);
    geometryChanged();
    return status;
}

AcDb::Poly3dType AcDb3dPolyline::polyType() const {
    if ((flags_ & kSplineFit) == 0) {
        return AcDb::k3dSimplePoly;
    }
    return curveType_ == 5 ? AcDb::k3dQuadSplinePoly : AcDb::k3dCubicSplinePoly;
}

// Bit 8 is forced on, so setFlags(1) stores 9. The chain goes too, since the closed and spline-fit
// bits both shape it.
Acad::ErrorStatus AcDb3dPolyline::setFlags(int flags) {
    const Acad::ErrorStatus status = writeField(flags_, flags | k3dPolyline);
    geometryChanged();
    return status;
}

// Leaves the caches alone: the curve type only decides what polyType() reports, and chain()
// doesn't read it.
Acad::ErrorStatus AcDb3dPolyline::setCurveType(int curveType) {
    return writeField(curveType_, curveType);
}

Acad::ErrorStatus AcDb3dPolyline::setClosed(bool closed) {
    return setFlags(closed ? flags_ | kClosed : flags_ & ~kClosed);
}

void AcDb3dPolyline::setSeqEnd(const db::SubRecord& seqEnd) {
    seqEnd_ = seqEnd;
}

const ge::Chain3d& AcDb3dPolyline::chain() const {
    if (!chain_) {
        // The flag alone isn't enough: without a single flag-8 vertex the chain would come out
        // empty, so the frame rule applies instead. With flags 12 and vertex flags 48, 40, 40, 48,
        // fitted is true and the two middle vertices form the chain.
        const bool fitted =
            (flags_ & kSplineFit) != 0 &&
            std::any_of(vertices_.begin(), vertices_.end(), [](const db::Vertex3d& v) {
                return (v.flags & db::Vertex3d::kSplineFit) != 0;
            });
        std::vector<AcGePoint3d> points;
        for (const db::Vertex3d& v : vertices_) {
            if (onCurve(v, fitted)) {
                points.push_back(v.position);
            }
        }
        chain_ = std::make_unique<ge::Chain3d>(std::move(points), isClosed());
    }
    return *chain_;
}

Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // Frame points move as well, though off the curve, so that they keep their place relative to
    // it.
    for (db::Vertex3d& v : vertices_) {
        v.position = xform.apply(v.position);
    }
    geometryChanged();
    return Acad::eOk;
}

db::Shape AcDb3dPolyline::shape(bool withPieceIndex) const {
    const ge::Chain3d& curve = chain();
    db::Shape s{&curve};
    // Short chains leave index3d null even when an index is asked for: 255 pieces get none, 256
    // do.
    if (withPieceIndex && curve.numPieces() >= db::kPieceIndexMinPieces) {
        if (!pieceIndex_) {
            pieceIndex_ = std::make_unique<ge::ChainIndex3d>(ge::buildIndex(curve));
        }
        s.index3d = pieceIndex_.get();
    }
    return s;
}

void AcDb3dPolyline::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
