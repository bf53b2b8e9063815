// The spatial index: a Boost.Geometry R-tree of plan boxes.
#include "host/core/db/SpatialIndex.h"

#include "host/core/db/ObjectStub.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <iterator>

namespace db {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using BgPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BgBox = bg::model::box<BgPoint>;
using Entry = std::pair<BgBox, ObjectStub*>;

struct SpatialIndex::Tree {
    bgi::rtree<Entry, bgi::rstar<16>> rtree;
};

namespace {

BgBox toBg(const ge::Box2d& box) {
    return BgBox(BgPoint(box.min.x, box.min.y), BgPoint(box.max.x, box.max.y));
}

ge::Box2d fromBg(const BgBox& box) {
    return ge::Box2d({box.min_corner().get<0>(), box.min_corner().get<1>()},
                     {box.max_corner().get<0>(), box.max_corner().get<1>()});
}

void inDrawingOrder(std::vector<Entry>& found, std::vector<AcDbObjectId>& out) {
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.second->order < b.second->order; });
    out.reserve(out.size() + found.size());
    for (const Entry& entry : found) {
        out.emplace_back(entry.second);
    }
}

} // namespace

SpatialIndex::SpatialIndex() : tree_(std::make_unique<Tree>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::query(const ge::Box2d& box, std::vector<AcDbObjectId>& out) const {
    if (box.isEmpty()) {
        return;
    }
    std::vector<Entry> found;
    tree_->rtree.query(bgi::intersects(toBg(box)), std::back_inserter(found));
    inDrawingOrder(found, out);
}

void SpatialIndex::query(const ge::Box2d& box, const std::function<bool(const ge::Box2d&)>& accept,
                         std::vector<AcDbObjectId>& out) const {
    if (box.isEmpty()) {
        return;
    }
    std::vector<Entry> found;
    tree_->rtree.query(bgi::intersects(toBg(box)) &&
                           bgi::satisfies([&](const Entry& e) { return accept(fromBg(e.first)); }),
                       std::back_inserter(found));
    inDrawingOrder(found, out);
}

std::size_t SpatialIndex::size() const {
    return tree_->rtree.size();
}

ge::Box2d SpatialIndex::bounds() const {
    if (tree_->rtree.empty()) {
        return {};
    }
    return fromBg(tree_->rtree.bounds());
}

void SpatialIndex::insert(ObjectStub& stub, const ge::Box2d& box) {
    tree_->rtree.insert(Entry(toBg(box), &stub));
    stub.indexed = true;
    stub.indexedBox = box;
}

void SpatialIndex::remove(ObjectStub& stub) {
    if (stub.indexed) {
        tree_->rtree.remove(Entry(toBg(stub.indexedBox), &stub));
        stub.indexed = false;
    }
}

void SpatialIndex::rebuild(std::vector<std::pair<ge::Box2d, ObjectStub*>> entries) {
    std::vector<Entry> values;
    values.reserve(entries.size());
    for (const auto& [box, stub] : entries) {
        values.emplace_back(toBg(box), stub);
        stub->indexed = true;
        stub->indexedBox = box;
    }
    // The range constructor packs the tree (sort-tile-recursive), tighter and faster to build
    // than inserting one by one.
    tree_->rtree = bgi::rtree<Entry, bgi::rstar<16>>(values);
}

} // namespace db
