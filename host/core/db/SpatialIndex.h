// db::SpatialIndex: model space's entities by plan box, long chains by the boxes of their runs of
// pieces, for window and crossing queries.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Box.h"
#include "host/core/ge/PieceIndex.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

struct ObjectStub;

// One entry that a query finds: an entity (pieces empty), or a run of pieces of one. The hint
// is where the run's first vertex was when the entry was made: an address to prefetch, never
// read (a chain changed since may have moved its vertices).
struct SpatialHit {
    AcDbObjectId id;
    ge::PieceRange pieces;
    const void* verticesHint = nullptr;
};

// Asks the processor for the memory that the hit's test reads first, without waiting for it: the
// entity's stub, and for a run of a chain, the run's vertices at the hint (no load waits on
// another). Opening the hits of a large map one after the other waits for each in turn, where a
// few hits ahead of the one being tested their loads overlap; prefetchObject a few hits later
// brings the object, whose address is in the stub.
void prefetch(const SpatialHit& hit);
// The same for opening entities one after the other by id: prefetchStub for an id some way
// ahead, prefetchObject (which reads the stub) for one nearer.
void prefetchStub(AcDbObjectId id);
void prefetchObject(AcDbObjectId id);

// Two Boost.Geometry R-trees (quadratic insertion, packed bulk build) of plan (x, y) boxes,
// keyed by the entities' stubs. The entity tree holds every entity once, under the plan box of
// its extents: what a window over the drawing finds. The run tree holds the chains of more
// than kRunPieces pieces in plan (a lightweight or 2D polyline in the world's plane, a 3D
// polyline) as their runs of kRunPieces consecutive pieces (the last may be shorter), each
// under the exact box of its pieces: what a thin region along a segment finds. A contour's
// runs are small boxes along it where its own box spans a whole hill, so a segment's query
// finds the runs it passes, not every contour whose box it crosses.
//
// The run tree is built at the first query that needs it: the view's windows need the entities
// alone.
//
// The database keeps it current: entities enter when they are appended to model space (at
// their close) or unerased, leave when erased, and are entered anew when a write open that
// changed their extents (or the runs of their chain) is closed. Entities without extents are
// not indexed.
class SpatialIndex {
public:
    static constexpr std::size_t kRunPieces = 16;

    SpatialIndex();
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex&) = delete;
    SpatialIndex& operator=(const SpatialIndex&) = delete;

    // Every entity whose box meets the query box (closed boxes: touching counts), appended to
    // out in drawing order. An empty query box finds nothing.
    void query(const ge::Box2d& box, std::vector<AcDbObjectId>& out) const;
    // The same, keeping only the entities whose box passes accept: a finer test of the boxes
    // (against a slanted region, say) that spares the caller opening entities it would reject.
    void query(const ge::Box2d& box, const std::function<bool(const ge::Box2d&)>& accept,
               std::vector<AcDbObjectId>& out) const;
    // The runs of split chains and the other entities whose boxes meet the query box and pass
    // accept, appended to out in drawing order, the runs of one entity in chain order: what a
    // test of the geometry needs to look at (no piece of a chain outside its runs found here
    // meets the box).
    void queryPieces(const ge::Box2d& box, const std::function<bool(const ge::Box2d&)>& accept,
                     std::vector<SpatialHit>& out) const;
    // The number of entities indexed.
    std::size_t size() const;
    // The number of entries (entities and runs). Like queryPieces it builds the run tree, which
    // waits for the first query that needs it.
    std::size_t numEntries() const;
    // The box of everything indexed (empty when nothing is).
    ge::Box2d bounds() const;

    // The database's side. Boxes must be non-empty and finite; the runs of a chain are taken
    // from the stub's entity as it is now.
    void insert(ObjectStub& stub, const ge::Box2d& box);
    void remove(ObjectStub& stub);
    // Whether the entries of stub are still those that its entity under box would get.
    bool isCurrent(ObjectStub& stub, const ge::Box2d& box) const;
    // Replaces the whole content in one packed build.
    void rebuild(std::vector<std::pair<ge::Box2d, ObjectStub*>> entries);

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

} // namespace db
