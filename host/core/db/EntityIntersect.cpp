// AcDbEntity::intersectWith: one operand cut into straight pieces, each met with the other's
// curve through ge.
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/RegionRuns.h"
#include "host/core/db/Shape.h"
#include "host/core/ge/Tol.h"

#include <optional>
#include <span>
#include <variant>

namespace {

// The number of straight pieces of a shape that has only straight pieces, or none.
std::optional<std::size_t> straightPieces(const db::Shape& shape) {
    if (std::holds_alternative<AcGePoint3d>(shape.curve) ||
        std::holds_alternative<AcGeLineSeg3d>(shape.curve)) {
        return 1;
    }
    if (const auto* chain = std::get_if<const ge::Chain3d*>(&shape.curve)) {
        return (*chain)->numPieces();
    }
    if (const auto* chain = std::get_if<const ge::Chain2d*>(&shape.curve)) {
        const ge::Chain2d& c = **chain;
        for (std::size_t i = 0; c.hasBulges() && i < c.numPieces(); ++i) {
            const ge::Piece2d piece = c.piece(i);
            if (piece.bulge != 0.0 && !piece.from.isEqualTo(piece.to)) {
                return std::nullopt;
            }
        }
        return c.numPieces();
    }
    return std::nullopt;
}

// Piece i of a shape that straightPieces() accepted, in world coordinates.
AcGeLineSeg3d straightPiece(const db::Shape& shape, std::size_t i) {
    if (const auto* p = std::get_if<AcGePoint3d>(&shape.curve)) {
        return {*p, *p};
    }
    if (const auto* seg = std::get_if<AcGeLineSeg3d>(&shape.curve)) {
        return *seg;
    }
    if (const auto* chain = std::get_if<const ge::Chain3d*>(&shape.curve)) {
        return (*chain)->piece(i);
    }
    const ge::Chain2d& chain = *std::get<const ge::Chain2d*>(shape.curve);
    const ge::Piece2d piece = chain.piece(i);
    return {chain.toWorld(piece.from), chain.toWorld(piece.to)};
}

// The box that a cut piece must meet to be tried, grown by the tolerance. A long chain's piece
// index holds the box of its pieces already; other shapes are measured.
ge::Box3d reachOf(const db::Shape& shape) {
    ge::Box3d box;
    const auto* chain2d = std::get_if<const ge::Chain2d*>(&shape.curve);
    const auto* chain3d = std::get_if<const ge::Chain3d*>(&shape.curve);
    if (chain2d != nullptr && shape.index2d != nullptr && (*chain2d)->plane().isWorldXY() &&
        shape.index2d->numPieces() == (*chain2d)->numPieces()) {
        const ge::Box2d plan = shape.index2d->bounds();
        if (!plan.isEmpty()) {
            box = ge::Box3d((*chain2d)->toWorld(plan.min), (*chain2d)->toWorld(plan.max));
        }
    } else if (chain3d != nullptr && shape.index3d != nullptr &&
               shape.index3d->numPieces() == (*chain3d)->numPieces()) {
        box = shape.index3d->bounds();
    } else {
        box = db::extents(shape);
    }
    return box.expandBy(AcGeTol::equalPoint);
}

// Drops the points of [from, out.end()) that repeat one of [seenFirst, seenLast): a crossing
// at the vertex two pieces share is found by both.
void dropRepeats(std::vector<AcGePoint3d>& out, std::size_t from, std::size_t seenFirst,
                 std::size_t seenLast) {
    std::size_t kept = from;
    for (std::size_t i = from; i < out.size(); ++i) {
        bool repeat = false;
        for (std::size_t j = seenFirst; j < seenLast && !repeat; ++j) {
            repeat = out[i].isEqualTo(out[j]);
        }
        if (!repeat) {
            out[kept++] = out[i];
        }
    }
    out.resize(kept);
}

} // namespace

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                            AcGePoint3dArray& points, Adesk::GsMarker,
                                            Adesk::GsMarker) const {
    if (other == nullptr) {
        return Acad::eNullObjectPointer;
    }
    if (type != AcDb::kOnBothOperands) {
        return Acad::eNotImplemented;
    }
    const db::Shape mine = shape();
    const db::Shape theirs = other->shape();
    if (mine.isEmpty() || theirs.isEmpty()) {
        return Acad::eOk;
    }
    const std::optional<std::size_t> myPieces = straightPieces(mine);
    const std::optional<std::size_t> theirPieces = straightPieces(theirs);
    if (!myPieces && !theirPieces) {
        return Acad::eNotImplemented;
    }
    // Cut the operand with fewer straight pieces (the temporary line, as a rule), so that the
    // long one is searched through its piece index; ties cut this entity.
    const bool cutMine = myPieces && (!theirPieces || *myPieces <= *theirPieces);
    const db::Shape& cut = cutMine ? mine : theirs;
    const AcDbEntity& targetEntity = cutMine ? *other : *this;
    const std::size_t pieces = cutMine ? *myPieces : *theirPieces;
    if (pieces == 1) {
        // The engine's segment against a chain that its crossing selection has just selected:
        // the runs that the selection found hold every piece the segment can meet.
        const AcGeLineSeg3d seg = straightPiece(cut, 0);
        if (const AcDbDatabase* database = targetEntity.database()) {
            const std::span<const ge::PieceRange> runs = database->regionRuns().find(
                targetEntity.objectId(), seg.startPoint().convert2d(), seg.endPoint().convert2d());
            if (!runs.empty()) {
                db::intersect(seg, cutMine ? theirs : mine, points, runs);
                return Acad::eOk;
            }
        }
    }
    const db::Shape target = targetEntity.shape(true);
    // A single cut piece goes straight to the target's own search, which rejects as early as
    // a box test would; measuring the target first would only double the work.
    const bool boxTest = pieces > 1;
    const ge::Box3d reach = boxTest ? reachOf(target) : ge::Box3d();

    const std::size_t first = points.size();
    std::size_t firstPieceEnd = first;
    std::size_t previous = first;
    for (std::size_t i = 0; i < pieces; ++i) {
        const AcGeLineSeg3d seg = straightPiece(cut, i);
        if (boxTest && !seg.extents().intersects(reach)) {
            continue;
        }
        const std::size_t before = points.size();
        db::intersect(seg, target, points);
        dropRepeats(points, before, previous, before);
        if (i + 1 == pieces && i > 0) {
            dropRepeats(points, before, first, firstPieceEnd);
        }
        if (i == 0) {
            firstPieceEnd = points.size();
        }
        previous = before;
    }
    return Acad::eOk;
}
