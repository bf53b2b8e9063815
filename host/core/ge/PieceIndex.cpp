// Piece indexes of chains over their exact piece boxes.
#include "host/core/ge/PieceIndex.h"

namespace ge {

// Builds box hierarchies over chains by handing PieceIndex a function that gives each piece's box;
// a 2D chain without bulges takes its boxes straight from the vertices.
ChainIndex2d buildIndex(const Chain2d& chain) {
    if (!chain.hasBulges()) {
        const auto& v = chain.vertices();
        return ChainIndex2d::build(chain.numPieces(), [&](std::size_t i) {
            // A closing piece wraps round: with 4 vertices, piece 3 joins v[3] to v[0].
            return Box2d(v[i], v[i + 1 < v.size() ? i + 1 : 0]);
        });
    }
    return ChainIndex2d::build(chain.numPieces(),
                               [&](std::size_t i) { return chain.pieceExtents(i); });
}

ChainIndex3d buildIndex(const Chain3d& chain) {
    return ChainIndex3d::build(chain.numPieces(),
                               [&](std::size_t i) { return chain.pieceExtents(i); });
}

} // namespace ge
