// Polyline chains: pieces, edits, extents, and their intersections with a segment.
#include "PointCheck.h"
#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/Flatten.h"
#include "host/core/ge/Intersect.h"
#include "host/core/ge/SegmentKernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using getest::expectPoints;
using getest::expectSamePoints;
using getest::Points;

constexpr double kTol = AcGeTol::equalPoint;

// Builds a chain in a horizontal plane at the given elevation. Bulge i belongs to the piece that
// starts at vertex i, so an open chain's last bulge shapes nothing.
ge::Chain2d chain(std::vector<AcGePoint2d> v, std::vector<double> bulges = {}, bool closed = false,
                  double elevation = 0) {
    return ge::Chain2d(std::move(v), std::move(bulges), closed,
                       ge::OcsPlane(AcGeVector3d::kZAxis, elevation));
}

// The same pieces walked the other way: vertices reversed, each bulge moved to the other end
// of its piece and negated.
ge::Chain2d reversedChain(const ge::Chain2d& c) {
    const std::size_t n = c.numVertices();
    std::vector<AcGePoint2d> v(c.vertices().rbegin(), c.vertices().rend());
    std::vector<double> b;
    if (c.hasBulges()) {
        b.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Reversed piece j runs from old vertex n-1-j to n-2-j: old piece n-2-j (open), or
            // for a closed chain the closing piece moves to the end.
            const std::size_t oldPiece = c.isClosed() ? (2 * n - 2 - i) % n : n - 2 - i;
            // For an open chain only i = n - 1 starts no piece and gets 0; its oldPiece has
            // wrapped around and must not be used. In a closed chain of 4, i = 3 gives (8 - 2 - 3)
            // % 4 = 3, the closing piece.
            b[i] = i + 1 < n || c.isClosed() ? -c.bulge(oldPiece) : 0.0;
        }
    }
    return ge::Chain2d(std::move(v), std::move(b), c.isClosed(), c.plane());
}

// Intersects with or without the index, so that a test can demand the same answer from both paths.
// The list starts empty, hence the returned count must equal its size.
Points meet(const AcGeLineSeg3d& seg, const ge::Chain2d& c, bool indexed = false) {
    Points out;
    const ge::ChainIndex2d index = ge::buildIndex(c);
    const std::size_t count = ge::intersect(seg, c, out, indexed ? &index : nullptr);
    EXPECT_EQ(count, out.size());
    return out;
}

TEST(Chain2d, PiecesFollowTheVerticesAndTheClosedFlag) {
    ge::Chain2d c = chain({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(c.numPieces(), 2u);
    // Closing adds the piece from the last vertex back to the first, so three vertices have three
    // pieces and piece 2 ends at (0, 0). A lone vertex still counts as one piece, and an empty
    // chain has none.
    c.setClosed(true);
    EXPECT_EQ(c.numPieces(), 3u);
    EXPECT_EQ(c.piece(2).to, AcGePoint2d(0, 0));
    EXPECT_EQ(chain({{4, 4}}).numPieces(), 1u);
    EXPECT_EQ(chain({}).numPieces(), 0u);

    // Bulges are stored only once one is non-zero, and follow edits.
    c.setBulge(1, 0.0);
    EXPECT_FALSE(c.hasBulges());
    c.setBulge(1, 0.5);
    ASSERT_TRUE(c.hasBulges());
    // Inserting at 1 pushes the old vertex 1 and its 0.5 bulge to index 2. Removing vertex 0 then
    // shifts everything down, leaving 0.25 at index 0, and the vertex added last is number 3, with
    // a straight piece.
    c.insertVertex(1, {0.5, -1}, 0.25);
    EXPECT_EQ(c.bulge(1), 0.25);
    EXPECT_EQ(c.bulge(2), 0.5);
    c.removeVertex(0);
    EXPECT_EQ(c.vertex(0), AcGePoint2d(0.5, -1));
    EXPECT_EQ(c.bulge(0), 0.25);
    c.addVertex({7, 7});
    EXPECT_EQ(c.bulge(3), 0.0);
}

TEST(Chain2d, ExtentsIncludeTheArcsAndMatchADenseFlattening) {
    // A closed square with one semicircle and one shallower arc turning the other way, in a tilted
    // plane at survey-size coordinates. The arcs reach beyond the vertices, so a box of the
    // vertices alone would be too small.
    const ge::Chain2d c(
        {{1756784, 5917053}, {1756794, 5917053}, {1756794, 5917063}, {1756784, 5917063}},
        {1, 0, -0.4, 0}, true, ge::OcsPlane({0.3, -0.2, 1}, 35));
    Points dense;
    ge::flatten(c, 1e-6, dense);
    ge::Box3d flat;
    for (const AcGePoint3d& p : dense) {
        flat.add(p);
    }
    const ge::Box3d exact = c.extents();
    // The flattening strays up to 1e-6 from the curve, so the boxes may differ by a little more
    // than that. Its points should not lie outside the exact box, so the containment checks below
    // allow only 1e-9 for rounding.
    EXPECT_LE(exact.min.distanceTo(flat.min), 1e-5);
    EXPECT_LE(exact.max.distanceTo(flat.max), 1e-5);
    EXPECT_TRUE(ge::Box3d(exact).expandBy(1e-9).contains(flat.min));
    EXPECT_TRUE(ge::Box3d(exact).expandBy(1e-9).contains(flat.max));
}

// A segment against a chain, with the points they must share; the name labels a failure.
struct ChainCase {
    const char* name;
    ge::Chain2d chain;
    AcGeLineSeg3d seg;
    Points expected; // by hand
};

TEST(IntersectChain2d, TableOfContourCases) {
    // Two sides of a triangle at height 100: y = x up to the peak (5, 5), then y = 10 - x. At y =
    // 2 it is crossed at x = 2 and x = 8.
    const ge::Chain2d roof = chain({{0, 0}, {5, 5}, {10, 0}}, {}, false, 100);
    const AcGeLineSeg3d vertical5({5, -1, 100}, {5, 10, 100});
    const AcGeLineSeg3d across3({0, 2, 100}, {10, 2, 100});
    // The cases fix the rules: a segment must match the chain's height within tolerance (5e-9
    // passes, 1 mm does not), a shared vertex is reported once, and a stretch along a piece gives
    // the two ends of the overlap. Running from (-1, -1) to (6, 6) thus yields (0, 0) and (5, 5),
    // the touch on the next piece adding nothing.
    const ChainCase cases[] = {
        {"two crossings", roof, across3, {{2, 2, 100}, {8, 2, 100}}},
        {"1 mm above the contour", roof, {{0, 2, 100.001}, {10, 2, 100.001}}, {}},
        {"within tolerance of its height",
         roof,
         {{0, 2, 100 + 5e-9}, {10, 2, 100 - 5e-9}},
         {{2, 2, 100}, {8, 2, 100}}},
        {"through a vertex, reported once", roof, vertical5, {{5, 5, 100}}},
        {"through a repeated vertex",
         chain({{0, 0}, {5, 5}, {5, 5}, {10, 0}}, {}, false, 100),
         vertical5,
         {{5, 5, 100}}},
        {"through vertices 1e-12 apart",
         chain({{0, 0}, {5, 5}, {5 + 1e-12, 5 - 1e-12}, {10, 0}}, {}, false, 100),
         vertical5,
         {{5, 5, 100}}},
        {"ending on the contour", roof, {{5, 8, 100}, {2, 2, 100}}, {{2, 2, 100}}},
        {"along a piece: its overlap",
         roof,
         {{-1, -1, 100}, {3, 3, 100}},
         {{0, 0, 100}, {3, 3, 100}}},
        {"along a whole piece and touching the next",
         roof,
         {{-1, -1, 100}, {6, 6, 100}},
         {{0, 0, 100}, {5, 5, 100}}},
        {"closing piece",
         chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}, true, 100),
         {{-1, 2, 100}, {1, 2, 100}},
         {{0, 2, 100}}},
        {"open chain has no closing piece",
         chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}, false, 100),
         {{-1, 2, 100}, {1, 2, 100}},
         {}},
        {"zero-length segment on a vertex", roof, {{5, 5, 100}, {5, 5, 100}}, {{5, 5, 100}}},
        {"zero-length segment beside", roof, {{5, 5.1, 100}, {5, 5.1, 100}}, {}},
        {"single-vertex chain on the segment",
         chain({{3, 2}}, {}, false, 100),
         across3,
         {{3, 2, 100}}},
        {"sloped segment through the plane on the contour",
         roof,
         {{2, 2, 90}, {2, 2, 110}},
         {{2, 2, 100}}},
        {"sloped segment through the plane beside it", roof, {{2, 1, 90}, {2, 1, 110}}, {}},
    };
    // Vertices 1e-12 apart may give either one.
    for (const ChainCase& c : cases) {
        // The tolerance is 1e-11 because the near-duplicate vertices lie about 1.4e-12 apart and
        // either may be the one reported.
        expectPoints(meet(c.seg, c.chain), c.expected, 1e-11, c.name);
        expectPoints(meet(c.seg, c.chain, true), c.expected, 1e-11,
                     std::string(c.name) + ", indexed");
        // Walking the chain backwards must not change which points are found.
        expectSamePoints(meet(c.seg, reversedChain(c.chain)), c.expected, c.seg.direction(), 1e-11,
                         std::string(c.name) + ", reversed chain");
    }
}

TEST(IntersectChain2d, TableOfBulgeCases) {
    // The semicircle from (0, 0) to (2, 0) bulging down (bulge 1: counter-clockwise).
    const ge::Chain2d down = chain({{0, 0}, {2, 0}}, {1, 0});
    // The same chord with the sign changed runs clockwise, over the top through (1, 1).
    const ge::Chain2d up = chain({{0, 0}, {2, 0}}, {-1, 0});
    // The second bulge belongs to the closing piece from (2, 0) back to (0, 0), also
    // counter-clockwise. Together the two make the full circle of radius 1 around (1, 0).
    const ge::Chain2d ring = chain({{0, 0}, {2, 0}}, {1, 1}, true);
    // A bulge is the tangent of a quarter of the arc's angle: for a quarter circle, 90 / 4 = 22.5
    // degrees, or pi / 8.
    const double q = std::tan(std::numbers::pi / 8);
    // The unit circle at 45 degrees has both coordinates equal to the square root of one half.
    const double h = std::sqrt(0.5);
    const ChainCase cases[] = {
        {"counter-clockwise bulge lies to the right", down, {{1, -2, 0}, {1, 2, 0}}, {{1, -1, 0}}},
        {"clockwise bulge lies to the left", up, {{1, -2, 0}, {1, 2, 0}}, {{1, 1, 0}}},
        {"ring from two semicircles", ring, {{1, -2, 0}, {1, 2, 0}}, {{1, -1, 0}, {1, 1, 0}}},
        {"ring through both vertices", ring, {{-1, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}},
        {"tangent at the bottom", down, {{0, -1, 0}, {2, -1, 0}}, {{1, -1, 0}}},
        {"tangent within tolerance", down, {{0, -1 - 5e-9, 0}, {2, -1 - 5e-9, 0}}, {{1, -1, 0}}},
        {"missing the bottom by twice tolerance", down, {{0, -1 - 2e-8, 0}, {2, -1 - 2e-8, 0}}, {}},
        {"chord of the arc meets only its ends",
         down,
         {{-1, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}, {2, 0, 0}}},
        {"quarter arc at 45 degrees",
         chain({{1, 0}, {0, 1}}, {q, 0}),
         {{0, 0, 0}, {1, 1, 0}},
         {{h, h, 0}}},
        {"sloped segment through a point of the arc",
         down,
         {{1, -1, -4}, {1, -1, 4}},
         {{1, -1, 0}}},
    };
    for (const ChainCase& c : cases) {
        expectPoints(meet(c.seg, c.chain), c.expected, 1e-12, c.name);
        expectPoints(meet(c.seg, c.chain, true), c.expected, 1e-12,
                     std::string(c.name) + ", indexed");
        expectSamePoints(meet(c.seg, reversedChain(c.chain)), c.expected, c.seg.direction(), 1e-12,
                         std::string(c.name) + ", reversed chain");
    }
}

TEST(IntersectChain2d, NearlyFlatBulgeAtSurveyCoordinates) {
    // Sagitta 5e-4 over a 1 km chord: the centre lies 250 km away.
    const AcGePoint2d a{1756000, 5917000};
    const AcGePoint2d b{1757000, 5917000};
    const double bulge = 1e-6;
    const ge::Chain2d c = chain({a, b}, {bulge, 0}, false, 120);
    // The radius is chord * (1 + b * b) / (4 * b), about 2.5e8 here. Doubles of that size are some
    // 3e-8 apart, so an intersection worked out from the centre's coordinates could not be relied
    // on to meet the 1e-8 asked for below.
    const ge::BulgeArc2d arc(a, b, bulge);
    for (const double phi : {-0.9, -0.3, 0.0, 0.41, 0.77}) {
        // The expected point is taken from the arc first and the segment laid through it as its
        // midpoint, so the answer does not come from the code under test. Fractions below 1 in
        // size keep the point inside the arc.
        const AcGePoint2d on = arc.pointAt(phi * arc.halfAngle());
        const AcGeLineSeg3d seg(AcGePoint3d(on.x - 3, on.y + 40, 120),
                                AcGePoint3d(on.x + 3, on.y - 40, 120));
        expectPoints(meet(seg, c), {AcGePoint3d(on, 120)}, 1e-8, "phi " + std::to_string(phi));
    }
}

TEST(IntersectChain2d, OcsChainInItsTiltedPlaneAndThroughIt) {
    const ge::OcsPlane plane({0.0245753983625527, -0.0262800377778069, 0.9993524950735446},
                             -67545.88205211474);
    const ge::Chain2d c({{2592057.934181943, 1891720.736743474},
                         {2591291.243373795, 1891003.402139545},
                         {2589738.857988769, 1892830.923909455}},
                        {}, false, plane);
    // The first piece is straight, so the middle of its two vertices lies on the chain.
    const AcGePoint2d mid = c.vertex(0) + (c.vertex(1) - c.vertex(0)) * 0.5;
    // Perpendicular to the piece and 25 long, so that the segment crosses it squarely, reaching 25
    // to either side.
    const AcGeVector2d across = (c.vertex(1) - c.vertex(0)).perpVector().normal() * 25.0;
    const AcGePoint3d expected = plane.toWorld(mid);
    // A segment lying in the plane, crossing the first piece at its middle.
    expectPoints(meet({plane.toWorld(mid - across), plane.toWorld(mid + across)}, c), {expected},
                 1e-8, "in the plane");
    // A vertical segment through that point passes through the tilted plane there.
    expectPoints(meet({expected - AcGeVector3d(0, 0, 50), expected + AcGeVector3d(0, 0, 40)}, c),
                 {expected}, 1e-8, "through the plane");
    // The same vertical segment moved 1 m misses.
    expectPoints(meet({expected + AcGeVector3d(1, 0, -50), expected + AcGeVector3d(1, 0, 40)}, c),
                 {}, 0, "beside");
}

// The counterpart of meet for chains whose vertices carry their own heights.
Points meet3d(const AcGeLineSeg3d& seg, const ge::Chain3d& c, bool indexed) {
    Points out;
    const ge::ChainIndex3d index = ge::buildIndex(c);
    ge::intersect(seg, c, out, indexed ? &index : nullptr);
    return out;
}

TEST(IntersectChain3d, SlopedPolylineIsMetOnlyWhereItPassesTheSegmentsHeight) {
    // Rising from 90 to 110 along x, then level at 110.
    const ge::Chain3d c({{0, 0, 90}, {20, 0, 110}, {30, 0, 110}}, false);
    struct Case {
        const char* name;
        AcGeLineSeg3d seg;
        Points expected;
    };
    const Case cases[] = {
        {"horizontal at 100 where the slope passes 100",
         {{10, -5, 100}, {10, 5, 100}},
         {{10, 0, 100}}},
        {"horizontal at 100 crossing the plan elsewhere", {{5, -5, 100}, {5, 5, 100}}, {}},
        {"horizontal at 110 over the level part", {{25, -5, 110}, {25, 5, 110}}, {{25, 0, 110}}},
        {"horizontal at 110 through the vertex", {{20, -5, 110}, {20, 5, 110}}, {{20, 0, 110}}},
        {"along the level part", {{22, 0, 110}, {40, 0, 110}}, {{22, 0, 110}, {30, 0, 110}}},
    };
    for (const Case& k : cases) {
        for (const bool indexed : {false, true}) {
            expectPoints(meet3d(k.seg, c, indexed), k.expected, 1e-12,
                         std::string(k.name) + (indexed ? ", indexed" : ""));
        }
    }
}

TEST(PieceIndex, QueriesVisitOnlyRunsNearTheSegment) {
    // A long zigzag: runs of pieces far from the segment are never visited.
    std::vector<AcGePoint2d> v;
    for (int i = 0; i < 2000; ++i) {
        v.push_back({i * 1.0, (i % 2) * 1.0});
    }
    const ge::Chain2d c = chain(v);
    const ge::ChainIndex2d index = ge::buildIndex(c);
    ASSERT_EQ(index.numPieces(), c.numPieces());
    // At x = 500.5 the query meets only piece 500, from (500, 0) to (501, 1), at y = 0.5.
    const ge::kernel::Query2d q({500.5, -1}, {500.5, 2});
    std::size_t visited = 0;
    index.query([&](const ge::Box2d& box) { return q.hits(box); },
                [&](std::size_t first, std::size_t last) {
                    // The callback gets half-open ranges of pieces. Every visited range has to
                    // contain piece 500, so a range lying wholly to one side fails the test.
                    EXPECT_LE(first, 500u);
                    EXPECT_GE(last, 501u);
                    visited += last - first;
                });
    EXPECT_GE(visited, 1u);
    // Two runs at most, however long the chain is: this is what would catch an index that falls
    // back to visiting all 1999 pieces.
    EXPECT_LE(visited, 2 * ge::ChainIndex2d::kRunLength);
    EXPECT_EQ(index.bounds(), c.planeExtents());
    // An index of another chain (another piece count) is ignored, not trusted.
    const ge::ChainIndex2d stale = ge::buildIndex(chain({{0, 0}, {1, 1}}));
    Points out;
    // The stale index has one piece against 1999, and the crossing at (500.5, 0.5) must still be
    // found.
    ge::intersect(AcGeLineSeg3d({500.5, -1, 0}, {500.5, 2, 0}), c, out, &stale);
    expectPoints(out, {{500.5, 0.5, 0}}, 1e-12, "stale index");
}

} // namespace
