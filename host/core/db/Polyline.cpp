// Lightweight polylines.
#include "host/core/db/Polyline.h"

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/Planar.h"
#include "host/core/db/Shape.h"

#include <algorithm>

// Edits and queries a polyline whose vertices, bulges, closed flag and plane live in one chain,
// with the widths in a separate list that is either empty or as long as the chain. Edits that take
// an index check it before asking for write access, and change nothing until both have passed.
// Every edit of the chain's values ends in geometryChanged, which drops the piece index and the
// outlines; shape and outline make them again when asked.
AcDbPolyline::AcDbPolyline() = default;

AcDbPolyline::AcDbPolyline(unsigned int numVerts) {
    chain_.reserve(numVerts);
}

AcDbPolyline::~AcDbPolyline() = default;

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    point = chain_.toWorld(chain_.vertex(index));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    point = chain_.vertex(index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    bulge = chain_.bulge(index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth,
                                            double& endWidth) const {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    // An empty list stands for zero widths at every vertex, so it must not be indexed.
    startWidth = widths_.empty() ? 0.0 : widths_[index].start;
    endWidth = widths_.empty() ? 0.0 : widths_[index].end;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point,
                                            double bulge, double startWidth, double endWidth) {
    if (index > numVerts()) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // The default of -1 becomes 0 here, so a vertex added without widths does not start the list.
    const Widths widths{std::max(startWidth, 0.0), std::max(endWidth, 0.0)};
    // The first non-zero widths make the list: one entry for every vertex there is before this
    // one (none for a polyline still empty), then this vertex's own.
    if (!widths_.empty() || widths.start != 0.0 || widths.end != 0.0) {
        if (widths_.empty()) {
            // Room for as many entries as the chain has room for, so that a polyline reserved for
            // its full count does not regrow this list while it is filled.
            widths_.reserve(std::max<std::size_t>(chain_.vertices().capacity(), numVerts() + 1));
            // With three vertices present and the first width arriving at index 1, the list
            // becomes three zero entries and then four, the new one at 1.
            widths_.resize(numVerts());
        }
        widths_.insert(widths_.begin() + index, widths);
    }
    // The chain grows after the widths, because the code above needs the count of vertices before
    // this one.
    chain_.insertVertex(index, point, bulge);
    geometryChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    chain_.removeVertex(index);
    // The entry goes with its vertex, or the later vertices would take their neighbours' widths.
    if (!widths_.empty()) {
        widths_.erase(widths_.begin() + index);
    }
    geometryChanged();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point) {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        chain_.setVertex(index, point);
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge) {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        chain_.setBulge(index, bulge);
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth,
                                            double endWidth) {
    if (!validIndex(index)) {
        return Acad::eInvalidIndex;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    const Widths widths{std::max(startWidth, 0.0), std::max(endWidth, 0.0)};
    if (widths_.empty()) {
        // Without a list the widths are zero already, so nothing needs to be stored.
        if (widths.start == 0.0 && widths.end == 0.0) {
            return Acad::eOk;
        }
        widths_.resize(numVerts());
    }
    widths_[index] = widths;
    // When the last non-zero width goes, the list goes too: hasWidth() turns false, and widths no
    // longer keep transformBy from accepting a non-uniform scale.
    if (std::all_of(widths_.begin(), widths_.end(),
                    [](const Widths& w) { return w.start == 0.0 && w.end == 0.0; })) {
        widths_.clear();
        widths_.shrink_to_fit();
    }
    // The piece index and the outlines are built from the chain, which holds no widths, so both
    // stay.
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setClosed(bool closed) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        chain_.setClosed(closed);
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDbPolyline::setElevation(double elevation) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        // The vertices keep their plane coordinates, so the polyline moves along its normal.
        chain_.setPlane(ge::OcsPlane(normal(), elevation));
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal) {
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status == Acad::eOk) {
        // The plane coordinates stay as they are, so a new normal turns the polyline in the world.
        chain_.setPlane(ge::OcsPlane(db::unitNormal(normal), elevation()));
        geometryChanged();
    }
    return status;
}

Acad::ErrorStatus AcDbPolyline::setThickness(double thickness) {
    return writeField(thickness_, thickness);
}

Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const {
    width = constantWidth_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width) {
    // Written as a negated test so that NaN is refused along with negative widths.
    if (!(width >= 0.0)) {
        return Acad::eInvalidInput;
    }
    return writeField(constantWidth_, width);
}

Acad::ErrorStatus AcDbPolyline::setPlinegen(bool plinegen) {
    return writeField(plinegen_, plinegen);
}

bool AcDbPolyline::isOnlyLines() const {
    // True at once for an empty bulge list, and also for a list that holds nothing but zeros.
    const auto& bulges = chain_.bulges();
    return std::all_of(bulges.begin(), bulges.end(), [](double b) { return b == 0.0; });
}

Acad::ErrorStatus AcDbPolyline::takeVertices(std::vector<AcGePoint2d> points,
                                             std::vector<double> bulges,
                                             std::vector<Widths> widths) {
    // An empty list is accepted, a partial one is not: 4 bulges for 5 points would leave a vertex
    // without its entry.
    if ((!bulges.empty() && bulges.size() != points.size()) ||
        (!widths.empty() && widths.size() != points.size())) {
        return Acad::eInvalidInput;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    // The closed flag and the plane are carried over from the old chain; only the vertices and
    // their bulges are replaced.
    chain_ = ge::Chain2d(std::move(points), std::move(bulges), chain_.isClosed(), chain_.plane());
    widths_ = std::move(widths);
    geometryChanged();
    return Acad::eOk;
}

void AcDbPolyline::shrinkToFit() {
    chain_.shrinkToFit();
    widths_.shrink_to_fit();
}

// Lifts each vertex to the world, transforms it and reads it back in the plane where it lands. All
// refusals come before the first change. Bulges are carried over unchanged, because the landed
// plane's normal follows the turning sense even when the transform mirrors.
Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform) {
    const ge::OcsPlane& plane = chain_.plane();
    const std::optional<ge::OcsPlane> landed = db::transformedPlane(plane, xform);
    if (!landed) {
        return Acad::eInvalidInput;
    }
    double scale = 1.0;
    const bool similar = xform.isUniformScaledOrthogonal(&scale);
    // A non-uniform scale would bend arcs into ellipses, which a bulge cannot describe, and gives
    // widths no single factor. Only straight pieces without widths can take it.
    if (!similar && (!isOnlyLines() || hasWidth() || constantWidth_ != 0.0)) {
        return Acad::eCannotScaleNonUniformly;
    }
    const Acad::ErrorStatus status = assertWriteEnabled();
    if (status != Acad::eOk) {
        return status;
    }
    std::vector<AcGePoint2d> vertices;
    vertices.reserve(chain_.numVertices());
    for (const AcGePoint2d& v : chain_.vertices()) {
        const AcGePoint3d p = landed->toOcs(xform.apply(plane.toWorld(v)));
        vertices.emplace_back(p.x, p.y);
    }
    // Every point of the plane lands at the same height of the new plane; its origin gives it.
    const double elevation = landed->toOcs(xform.apply(plane.toWorld(AcGePoint2d()))).z;
    // Replaced only now, since the loop and the elevation above still read the old plane and
    // vertices.
    chain_ = ge::Chain2d(std::move(vertices), chain_.bulges(), chain_.isClosed(),
                         ge::OcsPlane(landed->normal(), elevation));
    // Lengths outside the chain follow the common factor: with a scale of 2, a width of 0.5
    // becomes 1.
    if (similar) {
        for (Widths& w : widths_) {
            w.start *= scale;
            w.end *= scale;
        }
        constantWidth_ *= scale;
        thickness_ *= scale;
    }
    geometryChanged();
    return Acad::eOk;
}

db::Shape AcDbPolyline::shape(bool withPieceIndex) const {
    // The shape points at the chain and does not copy it, so it must not outlive the polyline.
    db::Shape s{&chain_};
    if (withPieceIndex && chain_.numPieces() >= db::kPieceIndexMinPieces) {
        // Built once and kept until geometryChanged; a pointer handed out earlier dies with that
        // change.
        if (!pieceIndex_) {
            pieceIndex_ = std::make_unique<ge::ChainIndex2d>(ge::buildIndex(chain_));
        }
        s.index2d = pieceIndex_.get();
    }
    return s;
}

const db::ChainOutline* AcDbPolyline::outline(int band) const {
    if (chain_.numVertices() < db::ChainOutlines::kMinVertices || chain_.hasBulges()) {
        return nullptr;
    }
    // One holder serves all bands, so a change drops every simplified chain together.
    if (!outlines_) {
        outlines_ = std::make_unique<db::ChainOutlines>();
    }
    return outlines_->at(chain_, band);
}

void AcDbPolyline::accept(db::EntityVisitor& visitor) const {
    visitor.visit(*this);
}
