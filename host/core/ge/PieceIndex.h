// A static box hierarchy over runs of consecutive pieces of a long chain.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Chain3d.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace ge {

// Level 0 holds the box of every run of kRunLength consecutive pieces (the last run may be
// shorter); each level above holds the box of every kFanOut consecutive boxes below, up to a
// single root. Consecutive pieces of a contour are neighbours in space, so runs in chain order
// give tight boxes without any sorting, and the whole index is one flat array built in one
// pass.
//
// Memory: one Box per run and about 1/kFanOut of that above: 32 bytes / 16 pieces ~ 2.1 bytes
// per piece for a 2D chain, 48 / 16 ~ 3.2 for a 3D chain.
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
        if (numPieces == 0) {
            return index;
        }
        std::size_t count = (numPieces + kRunLength - 1) / kRunLength;
        index.boxes_.reserve(count + count / (kFanOut - 1) + kMaxLevels);
        for (std::size_t run = 0; run < count; ++run) {
            Box box;
            const std::size_t end = std::min(numPieces, (run + 1) * kRunLength);
            for (std::size_t i = run * kRunLength; i < end; ++i) {
                box.add(pieceBox(i));
            }
            index.boxes_.push_back(box);
        }
        index.levelStart_[0] = 0;
        index.levelCount_[0] = count;
        index.levels_ = 1;
        while (count > 1) {
            const std::size_t below = index.levelStart_[index.levels_ - 1];
            const std::size_t start = index.boxes_.size();
            const std::size_t parents = (count + kFanOut - 1) / kFanOut;
            for (std::size_t p = 0; p < parents; ++p) {
                Box box;
                const std::size_t end = std::min(count, (p + 1) * kFanOut);
                for (std::size_t c = p * kFanOut; c < end; ++c) {
                    box.add(index.boxes_[below + c]);
                }
                index.boxes_.push_back(box);
            }
            index.levelStart_[index.levels_] = start;
            index.levelCount_[index.levels_] = parents;
            ++index.levels_;
            count = parents;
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
        if (!boxes_.empty() && accept(boxes_.back())) {
            descend(levels_ - 1, 0, accept, visit);
        }
    }

private:
    static constexpr int kMaxLevels = 16;

    template <class Accept, class Visit>
    void descend(int level, std::size_t node, Accept& accept, Visit& visit) const {
        if (level == 0) {
            visit(node * kRunLength, std::min(numPieces_, (node + 1) * kRunLength));
            return;
        }
        const auto below = static_cast<std::size_t>(level - 1);
        const std::size_t first = node * kFanOut;
        const std::size_t end = std::min(levelCount_[below], first + kFanOut);
        for (std::size_t c = first; c < end; ++c) {
            if (accept(boxes_[levelStart_[below] + c])) {
                descend(level - 1, c, accept, visit);
            }
        }
    }

    std::vector<Box> boxes_;
    std::array<std::size_t, kMaxLevels> levelStart_{};
    std::array<std::size_t, kMaxLevels> levelCount_{};
    int levels_ = 0;
    std::size_t numPieces_ = 0;
};

using ChainIndex2d = PieceIndex<Box2d>;
using ChainIndex3d = PieceIndex<Box3d>;

// Indexes over the exact piece boxes: plane coordinates for a Chain2d, world for a Chain3d.
ChainIndex2d buildIndex(const Chain2d& chain);
ChainIndex3d buildIndex(const Chain3d& chain);

} // namespace ge
