// The spatial index: Boost.Geometry R-trees of the plan boxes of entities and of runs of pieces.
#include "host/core/db/SpatialIndex.h"

#include "host/core/db/Entity.h"
#include "host/core/db/ObjectStub.h"
#include "host/core/db/Shape.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <thread>
#include <type_traits>
#include <variant>

namespace db {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using BgPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BgBox = bg::model::box<BgPoint>;

namespace {

// What an entry stands for: in the entity tree the whole entity (pieces empty), in the run tree
// a run of its pieces.
struct Target {
    ObjectStub* stub = nullptr;
    ge::PieceRange pieces;
    // The stub's drawing order (fixed at its creation), here so that putting what a query finds
    // in drawing order reads no stub: a window over the whole map finds every one of them.
    std::uint64_t order = 0;
    // Where the run's first vertex was when the entry was made (SpatialHit).
    const void* verticesHint = nullptr;

    bool operator==(const Target&) const = default;
};

// The pieces of an entity-tree entry whose entity is in the run tree too: still an empty range.
constexpr ge::PieceRange kSplit{1, 0};

using Entry = std::pair<BgBox, Target>;

// From this many finds spread over at most kDenseSpan times as many drawing orders, the finds
// are put in order by their places among those orders (appendInDrawingOrder).
constexpr std::size_t kDenseFinds = 4096;
constexpr std::uint64_t kDenseSpan = 4;
// Room for what a segment's crossing polygon finds, so that the results grow without moving.
constexpr std::size_t kFoundReserve = 128;
using Rtree = bgi::rtree<Entry, bgi::quadratic<16>>;

BgBox toBg(const ge::Box2d& box) {
    return BgBox(BgPoint(box.min.x, box.min.y), BgPoint(box.max.x, box.max.y));
}

ge::Box2d fromBg(const BgBox& box) {
    return ge::Box2d({box.min_corner().get<0>(), box.min_corner().get<1>()},
                     {box.max_corner().get<0>(), box.max_corner().get<1>()});
}

bool inDrawingOrder(const Entry& a, const Entry& b) {
    if (a.second.order != b.second.order) {
        return a.second.order < b.second.order;
    }
    return a.second.pieces.first < b.second.pieces.first;
}

// The plan boxes of the runs of pieces [first, last) of a chain, by the box of each piece.
template <class PieceBox>
void addRuns(ObjectStub* stub, const AcGePoint2d* vertices, std::size_t numPieces,
             PieceBox&& pieceBox, std::vector<Entry>& out) {
    for (std::size_t first = 0; first < numPieces; first += SpatialIndex::kRunPieces) {
        const std::size_t end = std::min(numPieces, first + SpatialIndex::kRunPieces);
        ge::Box2d box;
        for (std::size_t i = first; i < end; ++i) {
            box.add(pieceBox(i));
        }
        // A run of vertices that are not numbers has no box, and no piece of it meets anything.
        if (!box.isEmpty()) {
            out.emplace_back(toBg(box), Target{stub,
                                               {static_cast<std::uint32_t>(first),
                                                static_cast<std::uint32_t>(end)},
                                               stub->order,
                                               vertices + first});
        }
    }
}

// The runs of a chain of straight pieces between consecutive vertices (piece i from vertex i to
// i + 1, the closing one back to vertex 0): a run's box is that of its pieces' ends.
template <class Point>
void addVertexRuns(ObjectStub* stub, const std::vector<Point>& v, std::size_t numPieces,
                   std::vector<Entry>& out) {
    for (std::size_t first = 0; first < numPieces; first += SpatialIndex::kRunPieces) {
        const std::size_t end = std::min(numPieces, first + SpatialIndex::kRunPieces);
        // As ge::Box2d::add, a coordinate that is not a number is passed over.
        constexpr double kInf = std::numeric_limits<double>::infinity();
        double minX = kInf;
        double minY = kInf;
        double maxX = -kInf;
        double maxY = -kInf;
        const auto add = [&](const Point& p) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        };
        for (std::size_t i = first; i < end; ++i) {
            add(v[i]);
        }
        add(v[end < v.size() ? end : 0]);
        ge::Box2d box;
        box.min = {minX, minY};
        box.max = {maxX, maxY};
        // A run of vertices that are not numbers has no box, and no piece of it meets anything.
        if (!box.isEmpty()) {
            out.emplace_back(toBg(box), Target{stub,
                                               {static_cast<std::uint32_t>(first),
                                                static_cast<std::uint32_t>(end)},
                                               stub->order,
                                               v.data() + first});
        }
    }
}

// The chain of the stub's entity when it is a long chain in plan, which the run tree holds as
// its runs; none for an entity that is indexed whole only.
std::variant<std::monostate, const ge::Chain2d*, const ge::Chain3d*>
longChainOf(const ObjectStub& stub) {
    const auto* entity = AcDbEntity::cast(stub.object.get());
    if (entity == nullptr) {
        return {};
    }
    const Shape shape = entity->shape();
    if (const auto* chain = std::get_if<const ge::Chain2d*>(&shape.curve)) {
        if ((*chain)->plane().isWorldXY() && (*chain)->numPieces() > SpatialIndex::kRunPieces) {
            return *chain;
        }
    } else if (const auto* chain = std::get_if<const ge::Chain3d*>(&shape.curve)) {
        if ((*chain)->numPieces() > SpatialIndex::kRunPieces) {
            return *chain;
        }
    }
    return {};
}

bool isSplit(const ObjectStub& stub) {
    return !std::holds_alternative<std::monostate>(longChainOf(stub));
}

// The runs of the stub's entity, when it is split.
void appendRuns(ObjectStub& stub, std::vector<Entry>& out) {
    const auto chain = longChainOf(stub);
    if (const auto* c = std::get_if<const ge::Chain2d*>(&chain)) {
        if (!(*c)->hasBulges()) {
            addVertexRuns(&stub, (*c)->vertices(), (*c)->numPieces(), out);
        } else {
            addRuns(
                &stub, (*c)->vertices().data(), (*c)->numPieces(),
                [&](std::size_t i) { return (*c)->pieceExtents(i); }, out);
        }
    } else if (const auto* c3 = std::get_if<const ge::Chain3d*>(&chain)) {
        addVertexRuns(&stub, (*c3)->vertices(), (*c3)->numPieces(), out);
    }
}

// The number of runs of the stub's entity (those without a box included), when it is split.
std::size_t numRuns(const ObjectStub& stub) {
    const auto chain = longChainOf(stub);
    std::size_t pieces = 0;
    if (const auto* c = std::get_if<const ge::Chain2d*>(&chain)) {
        pieces = (*c)->numPieces();
    } else if (const auto* c3 = std::get_if<const ge::Chain3d*>(&chain)) {
        pieces = (*c3)->numPieces();
    }
    return (pieces + SpatialIndex::kRunPieces - 1) / SpatialIndex::kRunPieces;
}

Entry wholeEntry(ObjectStub& stub, const ge::Box2d& box) {
    return Entry(toBg(box), Target{&stub, isSplit(stub) ? kSplit : ge::PieceRange{}, stub.order});
}

bool sameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Entry& x, const Entry& y) {
        return x.second == y.second && fromBg(x.first) == fromBg(y.first);
    });
}

// The run tree as a few trees, each of the runs whose boxes' centres lie in one slab across x,
// so that a large map's runs (half a million) are packed on as many threads; a query asks each
// of them (one whose runs lie elsewhere answers at its root). Which tree holds a run changes
// nothing that a query finds.
class RunSlabs {
public:
    static constexpr std::size_t kSlabs = 8;

    // Replaces the content by the values of every part. The parts are let go of as their
    // values move on (a large map's runs take a few hundred megabytes while they are packed).
    void build(std::vector<std::vector<Entry>> parts) {
        splits_.clear();
        slabs_.assign(1, Rtree());
        std::size_t total = 0;
        for (const std::vector<Entry>& part : parts) {
            total += part.size();
        }
        if (total < kLeastSlab * 2) {
            std::vector<Entry> values;
            values.reserve(total);
            for (const std::vector<Entry>& part : parts) {
                values.insert(values.end(), part.begin(), part.end());
            }
            slabs_.front() = Rtree(values);
            return;
        }
        std::vector<double> centres;
        centres.reserve(total);
        for (const std::vector<Entry>& part : parts) {
            for (const Entry& entry : part) {
                centres.push_back(centreX(entry.first));
            }
        }
        for (std::size_t i = 1; i < kSlabs; ++i) {
            const auto at =
                centres.begin() + static_cast<std::ptrdiff_t>(centres.size() * i / kSlabs);
            std::nth_element(centres.begin(), at, centres.end());
            splits_.push_back(*at);
        }
        std::sort(splits_.begin(), splits_.end());
        centres = {};
        std::vector<std::size_t> counts(kSlabs, 0);
        for (const std::vector<Entry>& part : parts) {
            for (const Entry& entry : part) {
                ++counts[slabOf(entry.first)];
            }
        }
        std::vector<std::vector<Entry>> slabValues(kSlabs);
        for (std::size_t i = 0; i < kSlabs; ++i) {
            slabValues[i].reserve(counts[i]);
        }
        for (std::vector<Entry>& part : parts) {
            for (Entry& entry : part) {
                slabValues[slabOf(entry.first)].push_back(std::move(entry));
            }
            part = {};
        }
        slabs_.resize(kSlabs);
        const auto pack = [this, &slabValues](std::size_t i) {
            slabs_[i] = Rtree(slabValues[i]);
            slabValues[i] = {};
        };
        std::vector<std::jthread> packers;
        for (std::size_t i = 1; i < kSlabs; ++i) {
            packers.emplace_back(pack, i);
        }
        pack(0);
    }

    void insert(const Entry& entry) { slabs_[slabOf(entry.first)].insert(entry); }
    void remove(const Entry& entry) { slabs_[slabOf(entry.first)].remove(entry); }

    template <class Predicates>
    void query(const Predicates& predicates, std::vector<Entry>& out) const {
        for (const Rtree& slab : slabs_) {
            slab.query(predicates, std::back_inserter(out));
        }
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const Rtree& slab : slabs_) {
            n += slab.size();
        }
        return n;
    }

private:
    // Fewer runs than this in a slab are not worth a thread of their own.
    static constexpr std::size_t kLeastSlab = 4096;

    // The centre in x of a box (0 for one that reaches infinity, to keep the order strict).
    static double centreX(const BgBox& box) {
        const double centre = (box.min_corner().get<0>() + box.max_corner().get<0>()) / 2.0;
        return std::isfinite(centre) ? centre : 0.0;
    }
    // The slab of a box: the number of splits at or left of its centre.
    std::size_t slabOf(const BgBox& box) const {
        return static_cast<std::size_t>(
            std::upper_bound(splits_.begin(), splits_.end(), centreX(box)) - splits_.begin());
    }

    std::vector<double> splits_; // ascending; slab i holds the centres from splits_[i - 1]
    std::vector<Rtree> slabs_ = std::vector<Rtree>(1);
};

// The runs of the split entities among entries, gathered on a few threads (their boxes take a
// pass over every vertex of the long chains), one part a thread, each reserved to its size.
std::vector<std::vector<Entry>> runsOf(const Rtree& entities) {
    std::vector<ObjectStub*> split;
    for (const Entry& entry : entities) {
        if (entry.second.pieces == kSplit) {
            split.push_back(entry.second.stub);
        }
    }
    constexpr std::size_t kThreads = RunSlabs::kSlabs;
    std::vector<std::vector<Entry>> parts(kThreads);
    std::vector<std::jthread> gatherers;
    for (std::size_t t = 0; t < kThreads; ++t) {
        gatherers.emplace_back([&, t] {
            const std::size_t first = split.size() * t / kThreads;
            const std::size_t end = split.size() * (t + 1) / kThreads;
            std::size_t runs = 0;
            for (std::size_t i = first; i < end; ++i) {
                runs += numRuns(*split[i]);
            }
            parts[t].reserve(runs);
            for (std::size_t i = first; i < end; ++i) {
                appendRuns(*split[i], parts[t]);
            }
        });
    }
    gatherers.clear();
    return parts;
}

} // namespace

struct SpatialIndex::Tree {
    Rtree entities;
    // Built at the first query that needs it (a window over the drawing, the view, needs only
    // the entities), and kept current from then on.
    RunSlabs runs;
    bool runsBuilt = false;

    void buildRuns() {
        runs.build(runsOf(entities));
        runsBuilt = true;
    }

    // The entries of stub in a tree, found under the box it was indexed with.
    template <class Trees>
    static std::vector<Entry> entriesOf(const Trees& tree, const ObjectStub& stub) {
        std::vector<Entry> found;
        const auto predicates =
            bgi::intersects(toBg(stub.indexedBox)) &&
            bgi::satisfies([&](const Entry& e) { return e.second.stub == &stub; });
        if constexpr (std::is_same_v<Trees, Rtree>) {
            tree.query(predicates, std::back_inserter(found));
        } else {
            tree.query(predicates, found);
        }
        std::sort(found.begin(), found.end(), inDrawingOrder);
        return found;
    }
};

namespace {

// An entry's place in drawing order: sorting these rather than the entries moves a third of the
// bytes.
struct OrderKey {
    std::uint64_t order;
    std::uint32_t first; // the run's first piece
    std::uint32_t entry; // into the entries found
    bool operator<(const OrderKey& other) const {
        return order != other.order ? order < other.order : first < other.first;
    }
};

std::vector<OrderKey> drawingOrderOf(const std::vector<Entry>& found) {
    std::vector<OrderKey> keys;
    keys.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        keys.push_back(
            {found[i].second.order, found[i].second.pieces.first, static_cast<std::uint32_t>(i)});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The entities found by the entity tree (one entry each), in drawing order. Many finds that
// fill most of their span of drawing orders (a window over much of the map) take their places
// in that span, without a sort.
void appendInDrawingOrder(const std::vector<Entry>& found, std::vector<AcDbObjectId>& out) {
    out.reserve(out.size() + found.size());
    if (found.size() >= kDenseFinds) {
        const auto [lo, hi] =
            std::minmax_element(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
                return a.second.order < b.second.order;
            });
        const std::uint64_t first = lo->second.order;
        const std::uint64_t span = hi->second.order - first + 1;
        if (span <= kDenseSpan * found.size()) {
            std::vector<ObjectStub*> byOrder(span, nullptr);
            for (const Entry& entry : found) {
                byOrder[entry.second.order - first] = entry.second.stub;
            }
            for (ObjectStub* stub : byOrder) {
                if (stub != nullptr) {
                    out.emplace_back(stub);
                }
            }
            return;
        }
    }
    for (const OrderKey& key : drawingOrderOf(found)) {
        out.emplace_back(found[key.entry].second.stub);
    }
}

} // namespace

namespace {

// Prefetches the lines of [at, at + bytes), by address arithmetic: the hints may be stale.
void prefetchBytes(const void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(at) & ~(kLine - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(at) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
}

} // namespace

void prefetch(const SpatialHit& hit) {
    // The run's vertices as 2D points: a 3D chain's run gets its first two thirds.
    __builtin_prefetch(hit.id.stub());
    if (hit.verticesHint != nullptr && !hit.pieces.isEmpty()) {
        prefetchBytes(hit.verticesHint,
                      (hit.pieces.end - hit.pieces.first + 1) * sizeof(AcGePoint2d));
    }
}

void prefetchStub(AcDbObjectId id) {
    __builtin_prefetch(id.stub());
}

void prefetchObject(AcDbObjectId id) {
    __builtin_prefetch(id.stub()->object.get());
}

SpatialIndex::SpatialIndex() : tree_(std::make_unique<Tree>()) {}
SpatialIndex::~SpatialIndex() = default;

void SpatialIndex::query(const ge::Box2d& box, std::vector<AcDbObjectId>& out) const {
    if (box.isEmpty()) {
        return;
    }
    std::vector<Entry> found;
    tree_->entities.query(bgi::intersects(toBg(box)), std::back_inserter(found));
    appendInDrawingOrder(found, out);
}

void SpatialIndex::query(const ge::Box2d& box, const std::function<bool(const ge::Box2d&)>& accept,
                         std::vector<AcDbObjectId>& out) const {
    if (box.isEmpty()) {
        return;
    }
    std::vector<Entry> found;
    tree_->entities.query(bgi::intersects(toBg(box)) && bgi::satisfies([&](const Entry& e) {
                              return accept(fromBg(e.first));
                          }),
                          std::back_inserter(found));
    appendInDrawingOrder(found, out);
}

void SpatialIndex::queryPieces(const ge::Box2d& box,
                               const std::function<bool(const ge::Box2d&)>& accept,
                               std::vector<SpatialHit>& out) const {
    if (box.isEmpty()) {
        return;
    }
    if (!tree_->runsBuilt) {
        tree_->buildRuns();
    }
    std::vector<Entry> found;
    found.reserve(kFoundReserve);
    // Entities split into runs are found by their runs alone: their whole boxes are passed
    // over without a look at the entity.
    tree_->entities.query(bgi::intersects(toBg(box)) && bgi::satisfies([&](const Entry& e) {
                              return e.second.pieces != kSplit && accept(fromBg(e.first));
                          }),
                          std::back_inserter(found));
    tree_->runs.query(bgi::intersects(toBg(box)) &&
                          bgi::satisfies([&](const Entry& e) { return accept(fromBg(e.first)); }),
                      found);
    out.reserve(out.size() + found.size());
    for (const OrderKey& key : drawingOrderOf(found)) {
        const Target& target = found[key.entry].second;
        out.push_back({AcDbObjectId(target.stub), target.pieces, target.verticesHint});
    }
}

std::size_t SpatialIndex::size() const {
    return tree_->entities.size();
}

std::size_t SpatialIndex::numEntries() const {
    if (!tree_->runsBuilt) {
        tree_->buildRuns();
    }
    return tree_->entities.size() + tree_->runs.size();
}

ge::Box2d SpatialIndex::bounds() const {
    if (tree_->entities.empty()) {
        return {};
    }
    return fromBg(tree_->entities.bounds());
}

void SpatialIndex::insert(ObjectStub& stub, const ge::Box2d& box) {
    const Entry whole = wholeEntry(stub, box);
    tree_->entities.insert(whole);
    if (tree_->runsBuilt && whole.second.pieces == kSplit) {
        std::vector<Entry> runs;
        appendRuns(stub, runs);
        for (const Entry& entry : runs) {
            tree_->runs.insert(entry);
        }
    }
    stub.indexed = true;
    stub.indexedBox = box;
}

void SpatialIndex::remove(ObjectStub& stub) {
    if (!stub.indexed) {
        return;
    }
    for (const Entry& entry : Tree::entriesOf(tree_->entities, stub)) {
        if (tree_->runsBuilt && entry.second.pieces == kSplit) {
            for (const Entry& run : Tree::entriesOf(tree_->runs, stub)) {
                tree_->runs.remove(run);
            }
        }
        tree_->entities.remove(entry);
    }
    stub.indexed = false;
}

bool SpatialIndex::isCurrent(ObjectStub& stub, const ge::Box2d& box) const {
    if (!stub.indexed || stub.indexedBox != box) {
        return false;
    }
    const Entry whole = wholeEntry(stub, box);
    if (!sameEntries({whole}, Tree::entriesOf(tree_->entities, stub))) {
        return false;
    }
    if (!tree_->runsBuilt || whole.second.pieces != kSplit) {
        return true;
    }
    std::vector<Entry> runs;
    appendRuns(stub, runs);
    return sameEntries(runs, Tree::entriesOf(tree_->runs, stub));
}

void SpatialIndex::rebuild(std::vector<std::pair<ge::Box2d, ObjectStub*>> entries) {
    std::vector<Entry> whole;
    whole.reserve(entries.size());
    for (const auto& [box, stub] : entries) {
        whole.push_back(wholeEntry(*stub, box));
        stub->indexed = true;
        stub->indexedBox = box;
    }
    // The range constructor packs a tree (sort-tile-recursive), tighter and faster to build
    // than inserting one by one.
    tree_->entities = Rtree(whole);
    tree_->runs = RunSlabs();
    tree_->runsBuilt = false;
}

} // namespace db
