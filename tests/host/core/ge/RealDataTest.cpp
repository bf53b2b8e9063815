// Intersections on real drawings: OCS polylines, 3D polylines, near-coincident ends, and the
// reference sections over a contour map.
#include "DxfSnippet.h"
#include "PointCheck.h"
#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/Intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

namespace {

using getest::expectPoints;
using getest::Points;

// Runs the intersection code on drawings and tables read from disk and compares the results with
// values obtained apart from it. Entities are read, turned into 2D or 3D chains and then
// intersected with segments that are placed from the data itself or from hand-computed positions.
// The last test brings most of this together: section() cuts a set of contours along a path, once
// with a spatial index and once without, and the crossings must agree with a reference table. The
// number of items handled is checked as well, so that a loop which finds nothing cannot pass.
constexpr double kPi = std::numbers::pi;

std::vector<getest::Entity> entitiesOf(const std::string& file) {
    return getest::readEntities(getest::sharedPath(file));
}

TEST(RealData, OcsPolylinesLandWhereAnIndependentReaderPutsThem) {
    // World positions of the first two vertices, by ezdxf's OCS (ezdxf.math.OCS.to_wcs): the
    // file's tilted contours come out on whole millimetres.
    const std::map<std::string, std::pair<AcGePoint3d, AcGePoint3d>> expected = {
        {"406E", {{600325.568, 3153021.253, 562.760}, {600255.216, 3151973.986, 536.950}}},
        {"412D", {{608703.850, 3152323.200, 519.513}, {607761.813, 3152297.440, 474.442}}},
        {"4348", {{597934.157, 3145001.646, 372.005}, {599825.420, 3144772.543, 401.950}}},
        {"2FAAD",
         {{611415.459819656, 3139300.000026817, 1807.373092155},
          {611245.079665823, 3139720.598764236, 1807.373092155}}},
    };
    int checked = 0;
    for (const getest::Entity& e : entitiesOf("data/real/gdal_LWPOLYLINE-OCS.dxf")) {
        // Group 5 holds the entity's handle, the key of the table above.
        const auto it = expected.find(e.text(5));
        if (e.type != "LWPOLYLINE" || it == expected.end()) {
            continue;
        }
        const ge::Chain2d c = getest::lwpolyline(e);
        EXPECT_LE(c.toWorld(c.vertex(0)).distanceTo(it->second.first), 1e-5) << it->first;
        EXPECT_LE(c.toWorld(c.vertex(1)).distanceTo(it->second.second), 1e-5) << it->first;
        ++checked;
    }
    // A polyline that is missing or of another type is skipped silently above, so the count is
    // what reveals it.
    EXPECT_EQ(checked, 4);
}

TEST(RealData, NearlyHorizontalExtrusionWithBulgesIsMetAtItsArcPoints) {
    for (const getest::Entity& e : entitiesOf("data/real/gdal_LWPOLYLINE-OCS.dxf")) {
        if (e.text(5) != "2FAAD") {
            continue;
        }
        const ge::Chain2d c = getest::lwpolyline(e);
        ASSERT_TRUE(c.hasBulges());
        // A horizontal segment through the middle of the first arc, across the vertical plane.
        const ge::Piece2d arc = c.piece(1);
        ASSERT_NE(arc.bulge, 0.0);
        // The apex is the middle of the arc in the plane's own coordinates and has to be lifted to
        // world coordinates before a 3D segment can be laid through it.
        const AcGePoint3d mid = c.toWorld(ge::BulgeArc2d(arc.from, arc.to, arc.bulge).apex());
        AcGeVector3d across = c.plane().normal();
        // Dropping z makes the segment level. The normal is almost horizontal, so enough of it is
        // left to be brought back to unit length; a vertical normal would leave nothing.
        across.z = 0;
        across = across.normal() * 10;
        Points out;
        ge::intersect(AcGeLineSeg3d(mid - across, mid + across), c, out);
        expectPoints(out, {mid}, 1e-6, "arc of a polyline in a vertical plane");
        return;
    }
    FAIL() << "polyline 2FAAD not found";
}

TEST(RealData, Sloped3dPolylinesMeetAHorizontalSegmentOnlyAtItsHeight) {
    int checked = 0;
    for (const getest::Entity& e : entitiesOf("data/real/gdal_LWPOLYLINE-OCS.dxf")) {
        if (e.type != "POLYLINE") {
            continue;
        }
        const ge::Chain3d c = getest::polyline3d(e);
        ASSERT_GE(c.numVertices(), 2u);
        const AcGeLineSeg3d piece = c.piece(0);
        const AcGePoint3d a = piece.startPoint();
        const AcGePoint3d b = piece.endPoint();
        // A level first piece would have no single point at a given height, and the segment across
        // it would prove nothing about the slope.
        ASSERT_NE(a.z, b.z);
        // Where the first piece passes the height 30 % of the way up, and a segment across it.
        const AcGePoint3d p = a + (b - a) * 0.3;
        // (a.y - b.y, b.x - a.x) is at right angles to the piece in plan. With no z part, the
        // segment stays at the height of p and reaches 20 to either side.
        const AcGeVector3d across = AcGeVector3d(a.y - b.y, b.x - a.x, 0).normal() * 20;
        Points out;
        ge::intersect(AcGeLineSeg3d(p - across, p + across), c, out);
        expectPoints(out, {p}, 1e-8, "at its height");
        // The same plan, 1 m higher: the piece is not there.
        out.clear();
        // Moves the segment up without changing its plan. Hits on other pieces of the polyline are
        // allowed, provided they are more than 1 away from the raised point.
        const AcGeVector3d up(0, 0, 1);
        ge::intersect(AcGeLineSeg3d(p - across + up, p + across + up), c, out);
        for (const AcGePoint3d& q : out) {
            EXPECT_GT(q.distanceTo(p + up), 1.0) << "another piece may pass there, not this one";
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

// The outline of the real file: arcs and lines whose ends meet only to about 1e-12, chained as
// they follow each other, with both ends of every entity kept as vertices.
ge::Chain2d issue128Outline() {
    struct Piece {
        AcGePoint2d from;
        AcGePoint2d to;
        double bulge;
    };
    std::vector<Piece> pieces;
    for (const getest::Entity& e :
         entitiesOf("data/real/ezdxf_issue128_intersection_input_clean.dxf")) {
        if (e.type == "LINE") {
            pieces.push_back({{e.real(10), e.real(20)}, {e.real(11), e.real(21)}, 0});
        } else if (e.type == "ARC") {
            const AcGePoint2d c{e.real(10), e.real(20)};
            const double r = e.real(40);
            // Arc angles are stored in degrees and run counterclockwise from group 50 to group 51.
            const double a0 = e.real(50) * kPi / 180;
            double a1 = e.real(51) * kPi / 180;
            // An arc that passes 0 degrees has an end angle below its start: 350 to 10 becomes 350
            // to 370, a sweep of 20. Without this the sweep would be -340, and the bulge would
            // bend the wrong way.
            if (a1 <= a0) {
                a1 += 2 * kPi;
            }
            const AcGeVector2d u0(std::cos(a0), std::sin(a0));
            const AcGeVector2d u1(std::cos(a1), std::sin(a1));
            // A bulge is the tangent of a quarter of the sweep, positive for counterclockwise: 90
            // degrees gives tan(22.5°) = 0.414.
            pieces.push_back({c + u0 * r, c + u1 * r, std::tan((a1 - a0) / 4)});
        }
    }
    // Walk the loop: each next piece starts (or, walked backwards, ends) where this one ends.
    std::vector<AcGePoint2d> v;
    // b[i] shapes the piece that starts at v[i], so the two lists must grow together.
    std::vector<double> b;
    std::vector<bool> used(pieces.size(), false);
    // The walk starts at the first piece, so the file must have given at least one line or arc.
    Piece cur = pieces[0];
    used[0] = true;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        v.push_back(cur.from);
        b.push_back(cur.bulge);
        v.push_back(cur.to);
        // The bulge 0 belongs to the tiny straight link from this end to the start of the next
        // piece. These links, about 1e-12 long, are what the test below is about.
        b.push_back(0);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (used[i]) {
                continue;
            }
            if (pieces[i].from.distanceTo(cur.to) < 1e-9) {
                cur = pieces[i];
            } else if (pieces[i].to.distanceTo(cur.to) < 1e-9) {
                // Walked backwards, a piece swaps its ends, and its bulge changes sign because a
                // counterclockwise arc becomes clockwise.
                cur = {pieces[i].to, pieces[i].from, -pieces[i].bulge};
            } else {
                continue;
            }
            // Marking the piece and stopping at the first match keeps the walk from turning back
            // on itself. On the last round nothing is left to match, and the outer loop ends.
            used[i] = true;
            break;
        }
    }
    // Closed, so the last vertex is joined to the first, which provides the final link.
    return ge::Chain2d(std::move(v), std::move(b), true, ge::OcsPlane());
}

TEST(RealData, NearCoincidentEndsOfARealOutlineCountOnce) {
    const ge::Chain2d outline = issue128Outline();
    ASSERT_EQ(outline.numVertices(), 24u) << "12 arcs and lines, two ends each";
    const double x0 = 12.16979357521352; // the arc's end; the line starts at ...13426
    // The long arc closing the outline dips to y = 19.4: centre (87.5, 111.9), radius 92.5.
    const double dip = std::sqrt(92.49999999999996 * 92.49999999999996 -
                                 (111.89999999999961 - 25) * (111.89999999999961 - 25));
    struct Case {
        const char* name;
        AcGeLineSeg3d seg;
        Points expected;
    };
    // At y = 25 the long arc is 86.9 below its centre, which gives a half chord of sqrt(92.5² -
    // 86.9²), about 31.7, and crossings near x = 55.8 and 119.2. The junction cases pass through
    // the ends of two pieces and the tiny link between them, and still expect a single point.
    const Case cases[] = {
        {"across the junction of an arc and a line", {{x0, 40, 0}, {x0, 70, 0}}, {{x0, 55, 0}}},
        {"along the line, touching both arcs at its ends",
         {{0, 55, 0}, {20, 55, 0}},
         {{5, 55, 0}, {x0, 55, 0}}},
        {"across the outline",
         {{-10, 25, 0}, {200, 25, 0}},
         {{0, 25, 0}, {87.5 - dip, 25, 0}, {87.5 + dip, 25, 0}, {175, 25, 0}}},
        {"through the junction of a line and an arc at the corner",
         {{-1, 5 - 1e-12, 0}, {1, 5 - 1e-12, 0}},
         {{0, 5, 0}}},
    };
    for (const Case& c : cases) {
        Points out;
        ge::intersect(c.seg, outline, out);
        expectPoints(out, c.expected, 1e-9, c.name);
    }
}

// The station is the distance along the section in plan, the level the elevation of the contour
// crossed there.
struct Crossing {
    double station;
    double level;
};

std::map<std::string, std::vector<AcGePoint2d>> readSections() {
    std::ifstream in(getest::sharedPath("data/terrain/reference/sections.csv"));
    std::map<std::string, std::vector<AcGePoint2d>> out;
    std::string line;
    // Drops the heading row, which would make std::stod throw.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string name, vertex, x, y;
        std::getline(row, name, ',');
        // Read only to move on to the coordinates. The order of the rows in the file gives the
        // order of the vertices.
        std::getline(row, vertex, ',');
        std::getline(row, x, ',');
        std::getline(row, y, ',');
        out[name].push_back({std::stod(x), std::stod(y)});
    }
    return out;
}

std::map<std::string, std::vector<Crossing>> readCrossings() {
    std::ifstream in(getest::sharedPath("data/terrain/reference/crossings.csv"));
    std::map<std::string, std::vector<Crossing>> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::vector<std::string> f;
        for (std::string cell; std::getline(row, cell, ',');) {
            f.push_back(cell);
        }
        // Takes the fourth and seventh columns. A row with fewer cells would be read past its end.
        out[f[0]].push_back({std::stod(f[3]), std::stod(f[6])});
    }
    return out;
}

struct Contour {
    ge::Chain2d chain;
    ge::ChainIndex2d index;
};

// Every segment of the section lifted to each contour's elevation, as the section engine does;
// crossings by station, a repeat at the same plan position (a section vertex) dropped.
std::vector<Crossing> section(const std::vector<AcGePoint2d>& v,
                              const std::vector<Contour>& contours, bool indexed) {
    // Keeps the position as well as the result, because repeats are recognised by place and not by
    // station.
    struct Hit {
        double station;
        double level;
        AcGePoint3d p;
    };
    std::vector<Hit> hits;
    double start = 0;
    Points out;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        for (const Contour& c : contours) {
            // Lifting the section to the contour's own elevation turns the 3D intersection into
            // one in plan.
            const double z = c.chain.plane().elevation();
            // ge::intersect appends, so points of the previous contour would otherwise be counted
            // again.
            out.clear();
            ge::intersect(AcGeLineSeg3d(AcGePoint3d(v[i], z), AcGePoint3d(v[i + 1], z)), c.chain,
                          out, indexed ? &c.index : nullptr);
            for (const AcGePoint3d& p : out) {
                // If the first leg is 100 long and the hit lies 20 into the second, the station is
                // 120.
                hits.push_back({start + v[i].distanceTo(p.convert2d()), z, p});
            }
        }
        start += v[i].distanceTo(v[i + 1]);
    }
    // The hits come leg by leg and, within a leg, contour by contour. Sorting puts them in order
    // of station and makes repeats neighbours, which the next loop depends on.
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return a.station < b.station; });
    std::vector<Crossing> result;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // A contour through an inner vertex of the section is hit at the end of one leg and again
        // at the start of the next, with the same station. The comparison is with the previous
        // hit, dropped or not, and does not look at the level.
        if (i > 0 && std::abs(hits[i].p.x - hits[i - 1].p.x) < 1e-5 &&
            std::abs(hits[i].p.y - hits[i - 1].p.y) < 1e-5) {
            continue;
        }
        result.push_back({hits[i].station, hits[i].level});
    }
    return result;
}

TEST(RealData, ReferenceSectionsOverTheVolcanoContours) {
    std::vector<Contour> contours;
    for (const getest::Entity& e : entitiesOf("data/terrain/volcano_1m.dxf")) {
        if (e.type == "LWPOLYLINE" && e.text(8) == "DGX") {
            ge::Chain2d chain = getest::lwpolyline(e);
            // Built while chain still holds its data; the next line moves both into the list.
            ge::ChainIndex2d index = ge::buildIndex(chain);
            contours.push_back({std::move(chain), std::move(index)});
        }
    }
    ASSERT_EQ(contours.size(), 179u);
    const auto sections = readSections();
    const auto reference = readCrossings();
    ASSERT_EQ(sections.size(), 5u);
    std::size_t total = 0;
    for (const auto& [name, vertices] : sections) {
        const std::vector<Crossing> found = section(vertices, contours, true);
        // at() throws for a section that is missing from the reference, where operator[] would not
        // compile on a constant map.
        const std::vector<Crossing>& expected = reference.at(name);
        ASSERT_EQ(found.size(), expected.size()) << name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // The reference prints stations to 0.1 mm.
            EXPECT_NEAR(found[i].station, expected[i].station, 6e-5) << name << " crossing " << i;
            // Levels are copied from the contours and never computed, so they must match exactly.
            EXPECT_EQ(found[i].level, expected[i].level) << name << " crossing " << i;
        }
        // The same sections without the index. Stations are compared for equality, since the index
        // may only decide which pieces are looked at and must not alter the arithmetic.
        const std::vector<Crossing> scanned = section(vertices, contours, false);
        ASSERT_EQ(scanned.size(), found.size()) << name << " without the index";
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(scanned[i].station, found[i].station) << name << " without the index";
        }
        total += found.size();
    }
    EXPECT_EQ(total, 1122u);
}

} // namespace
