// db::SpatialIndex: model space's entities by plan box, for window and crossing queries.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Box.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

struct ObjectStub;

// A Boost.Geometry R-tree (R* insertion, packed bulk build) of the plan (x, y) boxes of
// entities, keyed by their stubs. The database keeps it current: entities enter when they
// are appended to model space (at their close) or unerased, leave when erased, and move when a
// write open that changed their extents is closed. Entities without extents are not indexed.
class SpatialIndex {
public:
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
    std::size_t size() const;
    // The box of everything indexed (empty when nothing is).
    ge::Box2d bounds() const;

    // The database's side. Boxes must be non-empty and finite.
    void insert(ObjectStub& stub, const ge::Box2d& box);
    void remove(ObjectStub& stub);
    // Replaces the whole content in one packed build.
    void rebuild(std::vector<std::pair<ge::Box2d, ObjectStub*>> entries);

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

} // namespace db
