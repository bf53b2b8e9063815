// A static box hierarchy over runs of consecutive pieces of a long chain.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ge {

// Pieces [first, end) of a chain.
struct PieceRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;

    bool isEmpty() const { return end <= first; }
    bool operator==(const PieceRange&) const = default;
};

// Level 0 holds the box of every run of kRunLength consecutive pieces (the last run may be
// shorter); each level above holds the box of every kFanOut consecutive boxes below, up to a
// single root. Consecutive pieces of a contour are neighbours in space, so runs in chain order
// give tight boxes without any sorting, and the whole index is one flat array built in one
// pass.
//
// Memory: one Box per run and about 1/kFanOut of that above: 32 bytes / 16 pieces ~ 2.1 bytes
// per piece for a 2D chain, 48 / 16 ~ 3.2 for a 3D chain, plus 32 bytes per index. A chain of
// a few runs gains little from an index: its owner may leave short chains without one.
//
// The index is a snapshot: it is valid for the chain it was built from until the chain
// changes; its owner rebuilds it (lazily, on the next query) after any edit. query() allocates
// nothing.
template <class Box>
class PieceIndex {
public:
    static constexpr std::size_t kRunLength = 16;
    static constexpr std::size_t kFanOut = 16;

    PieceIndex() = default;

    // pieceBox(i) gives the box of piece i, for i in [0, numPieces).
    template <class PieceBox>
    static PieceIndex build(std::size_t numPieces, PieceBox&& pieceBox) {
        PieceIndex index;
        index.numPieces_ = numPieces;
        const Levels levels(numPieces);
        index.boxes_.reserve(levels.total);
        const std::size_t runs = (numPieces + kRunLength - 1) / kRunLength;
        for (std::size_t run = 0; run < runs; ++run) {
            Box box;
            const std::size_t end = std::min(numPieces, (run + 1) * kRunLength);
            for (std::size_t i = run * kRunLength; i < end; ++i) {
                box.add(pieceBox(i));
            }
            index.boxes_.push_back(box);
        }
        for (int level = 1; level < levels.depth; ++level) {
            const std::size_t below = levels.start[level - 1];
            const std::size_t children = levels.count[level - 1];
            for (std::size_t parent = 0; parent < levels.count[level]; ++parent) {
                Box box;
                const std::size_t end = std::min(children, (parent + 1) * kFanOut);
                for (std::size_t c = parent * kFanOut; c < end; ++c) {
                    box.add(index.boxes_[below + c]);
                }
                index.boxes_.push_back(box);
            }
        }
        return index;
    }

    std::size_t numPieces() const { return numPieces_; }
    bool isEmpty() const { return boxes_.empty(); }
    // The box of all pieces (empty for an empty index).
    Box bounds() const { return boxes_.empty() ? Box() : boxes_.back(); }
    std::size_t memoryBytes() const { return sizeof(*this) + boxes_.capacity() * sizeof(Box); }

    // Calls visit(first, last) for every run of pieces [first, last) whose box, and every box
    // above it, passes accept(box); runs come in chain order.
    template <class Accept, class Visit>
    void query(Accept&& accept, Visit&& visit) const {
        if (boxes_.empty() || !accept(boxes_.back())) {
            return;
        }
        const Levels levels(numPieces_);
        descend(levels, levels.depth - 1, 0, accept, visit);
    }

private:
    // The shape of the hierarchy, which follows from the piece count alone: level 0 has one
    // box per run, each level above one per kFanOut boxes below, the last level one box.
    // Computed on every query: only the first `depth` entries are written (zeroing the arrays
    // would cost more than the query of a short segment).
    struct Levels {
        static constexpr int kMax = 16;
        std::array<std::size_t, kMax> start;
        std::array<std::size_t, kMax> count;
        int depth = 0;
        std::size_t total = 0;

        explicit Levels(std::size_t numPieces) {
            std::size_t n = (numPieces + kRunLength - 1) / kRunLength;
            while (n > 0) {
                start[static_cast<std::size_t>(depth)] = total;
                count[static_cast<std::size_t>(depth)] = n;
                total += n;
                ++depth;
                n = n > 1 ? (n + kFanOut - 1) / kFanOut : 0;
            }
        }
    };

    template <class Accept, class Visit>
    void descend(const Levels& levels, int level, std::size_t node, Accept& accept,
                 Visit& visit) const {
        if (level == 0) {
            visit(node * kRunLength, std::min(numPieces_, (node + 1) * kRunLength));
            return;
        }
        const auto below = static_cast<std::size_t>(level - 1);
        const std::size_t first = node * kFanOut;
        const std::size_t end = std::min(levels.count[below], first + kFanOut);
        for (std::size_t c = first; c < end; ++c) {
            if (accept(boxes_[levels.start[below] + c])) {
                descend(levels, level - 1, c, accept, visit);
            }
        }
    }

    std::vector<Box> boxes_;
    std::size_t numPieces_ = 0;
};

using ChainIndex2d = PieceIndex<Box2d>;
using ChainIndex3d = PieceIndex<Box3d>;

// Indexes over the exact piece boxes: plane coordinates for a Chain2d, world for a Chain3d.
ChainIndex2d buildIndex(const Chain2d& chain);
ChainIndex3d buildIndex(const Chain3d& chain);

} // namespace ge
