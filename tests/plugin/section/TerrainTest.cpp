// The engine on real terrain: the five reference sections over the volcano's 1 m contours,
// against the crossings of the terrain's own reference (recomputed at full precision by
// reference_crossings.py, and as rounded in reference/crossings.csv).
#include "SectionFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sectiontest {
namespace {

using Row = std::vector<std::string>;

// The rows of a CSV file without quoting, header left out.
std::vector<Row> readCsv(const std::filesystem::path& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        Row row;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            row.push_back(field);
        }
        rows.push_back(row);
    }
    return rows;
}

double number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

struct Crossing {
    int segment;
    double station, x, y, level;
    std::string handle;
};

using Sections = std::map<std::string, std::vector<AcGePoint2d>>;
using Crossings = std::map<std::string, std::vector<Crossing>>;

Sections referenceSections() {
    Sections sections;
    for (const Row& row : readCsv(sharedFile("data/terrain/reference/sections.csv"))) {
        sections[row.at(0)].push_back({number(row.at(2)), number(row.at(3))});
    }
    return sections;
}

// Rows of section,seq,segment,station,x,y,level,...,handle (the handle last).
Crossings crossingsOf(const std::vector<Row>& rows, std::size_t levelColumn) {
    Crossings crossings;
    for (const Row& row : rows) {
        crossings[row.at(0)].push_back({std::stoi(row.at(2)), number(row.at(3)), number(row.at(4)),
                                        number(row.at(5)), number(row.at(levelColumn)),
                                        row.back()});
    }
    return crossings;
}

// The reference's crossings at full precision, computed by its own functions.
Crossings fullPrecisionCrossings() {
    const std::filesystem::path out = scratchFolder("reference") / "crossings.csv";
    const std::string command = std::string(KZP_PYTHON) + " '" + KZP_SOURCE_DIR +
                                "/tests/plugin/section/reference_crossings.py' '" + KZP_SHARED_DIR +
                                "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return crossingsOf(readCsv(out), 6);
}

std::vector<CPntList> vertexList(const std::vector<AcGePoint2d>& points) {
    std::vector<CPntList> vertices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dist = i == 0
                                ? 0.0
                                : vertices.back().dDist + std::hypot(points[i].x - points[i - 1].x,
                                                                     points[i].y - points[i - 1].y);
        vertices.emplace_back(static_cast<int>(i), AcGePoint3d(points[i], 0.0), dist);
    }
    return vertices;
}

class Terrain : public SectionTest {
protected:
    static void SetUpTestSuite() {
        sections_ = new Sections(referenceSections());
        ASSERT_EQ(sections_->size(), 5u);
    }
    static void TearDownTestSuite() {
        delete sections_;
        sections_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(openDrawing(sharedFile("data/terrain/volcano_1m.dxf")), nullptr);
        zoom(1757214, 5917353, 900, 640);
    }
    static const Sections& sections() { return *sections_; }

private:
    static Sections* sections_;
};

Sections* Terrain::sections_ = nullptr;

// The rounded reference and the recomputed one agree: same crossings, in the same order,
// within the rounding of the file.
TEST_F(Terrain, TheRecomputedReferenceMatchesTheRoundedOne) {
    const Crossings rounded =
        crossingsOf(readCsv(sharedFile("data/terrain/reference/crossings.csv")), 6);
    const Crossings full = fullPrecisionCrossings();
    ASSERT_EQ(full.size(), 5u);
    std::size_t total = 0;
    for (const auto& [name, expected] : rounded) {
        const std::vector<Crossing>& actual = full.at(name);
        ASSERT_EQ(actual.size(), expected.size()) << name;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].handle, expected[i].handle) << name << " #" << i;
            EXPECT_EQ(actual[i].level, expected[i].level) << name << " #" << i;
            EXPECT_NEAR(actual[i].station, expected[i].station, 5e-5) << name << " #" << i;
            EXPECT_NEAR(actual[i].x, expected[i].x, 5e-5) << name << " #" << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 5e-5) << name << " #" << i;
        }
        total += actual.size();
    }
    EXPECT_EQ(total, 1122u);
}

// Every contour crossing of each section, at its contour's elevation, station and position;
// the frame around the grid (layer FRAME, elevation 0) is the only other entity found.
TEST_F(Terrain, TheEngineFindsEveryReferenceCrossing) {
    const Crossings reference = fullPrecisionCrossings();
    for (const auto& [name, points] : sections()) {
        SCOPED_TRACE(name);
        data().vecPnt = vertexList(points);
        engine.IntersectSection(ads_name());
        expectClean(name);

        std::vector<CDataStruct> contours;
        for (const CDataStruct& record : data().vecData) {
            if (record.strLayer == u"DGX") {
                contours.push_back(record);
            } else {
                EXPECT_EQ(record.strLayer, u"FRAME");
                EXPECT_EQ(record.dHigh, 0);
            }
        }
        // A crossing at a vertex of the section line is found on both of its segments (S4's
        // vertex 2); the reference, as the normalisation, reports one per contour and point.
        std::stable_sort(contours.begin(), contours.end());
        std::vector<CDataStruct> distinct;
        for (const CDataStruct& record : contours) {
            if (distinct.empty() || !(distinct.back() == record) ||
                distinct.back().dHigh != record.dHigh) {
                distinct.push_back(record);
            }
        }
        EXPECT_EQ(contours.size() - distinct.size(), name == "S4" ? 1u : 0u);
        contours = distinct;
        const std::vector<Crossing>& expected = reference.at(name);
        ASSERT_EQ(contours.size(), expected.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            const CDataStruct& r = contours[i];
            const Crossing& e = expected[i];
            EXPECT_EQ(r.dHigh, e.level) << "#" << i;
            EXPECT_EQ(r.pt.z, e.level) << "#" << i;
            EXPECT_NEAR(r.dDist, e.station, 1e-6) << "#" << i;
            EXPECT_NEAR(r.pt.x, e.x, 1e-6) << "#" << i;
            EXPECT_NEAR(r.pt.y, e.y, 1e-6) << "#" << i;
        }
    }
}

// After the vertex records and the normalisation: the crossings, the frame's and the vertices
// in one ordered, numbered list; S4's crossing at its vertex 2 once.
TEST_F(Terrain, TheNormalisedListHoldsCrossingsAndVerticesOnce) {
    const Crossings reference = fullPrecisionCrossings();
    for (const auto& [name, points] : sections()) {
        SCOPED_TRACE(name);
        data().vecPnt = vertexList(points);
        engine.IntersectSection(ads_name());
        std::size_t frame = 0;
        for (const CDataStruct& record : data().vecData) {
            frame += record.strLayer == u"FRAME" ? 1 : 0;
        }
        engine.FinishPointList();

        const std::vector<CDataStruct>& records = data().vecData;
        const std::size_t coincident = name == "S4" ? 1 : 0;
        EXPECT_EQ(records.size(), reference.at(name).size() + frame + points.size() - coincident);
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].nIndex, static_cast<int>(i));
            if (i > 0) {
                EXPECT_LE(records[i - 1].dDist, records[i].dDist);
                EXPECT_FALSE(records[i - 1] == records[i]) << "#" << i << " shares a position";
            }
        }
        EXPECT_EQ(records.front().nType, kEndpoint);
        EXPECT_EQ(records.front().dHigh, records[1].dHigh);
        EXPECT_EQ(records.back().nType, kEndpoint);
        EXPECT_EQ(records.back().dHigh, records[records.size() - 2].dHigh);
        EXPECT_EQ(data().vecLayer, frame > 0 ? (std::vector<std::u16string>{u"DGX", u"FRAME"})
                                             : std::vector<std::u16string>{u"DGX"});

        if (name != "S4") {
            continue;
        }
        std::size_t atVertex2 = 0;
        for (const CDataStruct& record : records) {
            atVertex2 += std::fabs(record.pt.x - points[2].x) < kSameXYTolerance &&
                                 std::fabs(record.pt.y - points[2].y) < kSameXYTolerance
                             ? 1
                             : 0;
        }
        EXPECT_EQ(atVertex2, 1u) << "vertex 2 and whatever lies on it make one record";
    }
}

// The same contours as 3D polylines (every 5 m), splines through the vertices (level mod 5 = 1),
// one line per segment (mod 5 = 2) and lightweight polylines: every crossing of a level that is
// not a spline is the reference's, at its station; the splines are curves between the vertices,
// so only their heights and their number (the same as the chords' on these sections) are checked.
TEST_F(Terrain, MixedContourKindsGiveTheSameCrossings) {
    ASSERT_NE(openDrawing(sharedFile("data/terrain/volcano_1m_mixed.dxf")), nullptr);
    zoom(1757214, 5917353, 900, 640);
    const Crossings reference = fullPrecisionCrossings();
    for (const auto& [name, points] : sections()) {
        SCOPED_TRACE(name);
        data().vecPnt = vertexList(points);
        engine.IntersectSection(ads_name());
        expectClean(name);
        std::vector<CDataStruct> straight;
        std::size_t splines = 0;
        for (const CDataStruct& record : data().vecData) {
            if (record.strLayer != u"DGX") {
                continue;
            }
            EXPECT_EQ(record.pt.z, record.dHigh);
            if (std::fmod(record.dHigh, 5.0) == 1.0) {
                ++splines;
            } else {
                straight.push_back(record);
            }
        }
        std::stable_sort(straight.begin(), straight.end());
        std::vector<CDataStruct> distinct;
        for (const CDataStruct& record : straight) {
            if (distinct.empty() || !(distinct.back() == record) ||
                distinct.back().dHigh != record.dHigh) {
                distinct.push_back(record);
            }
        }
        std::vector<Crossing> expected;
        std::size_t expectedSplines = 0;
        for (const Crossing& crossing : reference.at(name)) {
            if (std::fmod(crossing.level, 5.0) == 1.0) {
                ++expectedSplines;
            } else {
                expected.push_back(crossing);
            }
        }
        ASSERT_EQ(distinct.size(), expected.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            EXPECT_EQ(distinct[i].dHigh, expected[i].level) << "#" << i;
            EXPECT_NEAR(distinct[i].dDist, expected[i].station, 1e-6) << "#" << i;
        }
        EXPECT_EQ(splines, expectedSplines) << "the spline levels cross as often as the chords";
    }
}

// A mirrored copy of the terrain (about the y axis, as the CAD program mirrors: every contour in
// the plane of the normal (0, 0, -1) at the negated elevation, made by ezdxf): each section,
// mirrored too, gives the same crossings, mirrored, at the same levels and stations.
TEST_F(Terrain, AMirroredCopyGivesTheMirroredCrossings) {
    std::map<std::string, std::vector<CDataStruct>> original;
    for (const auto& [name, points] : sections()) {
        data().vecPnt = vertexList(points);
        engine.IntersectSection(ads_name());
        original[name] = data().vecData;
    }
    const std::filesystem::path mirrored = scratchFolder("mirrored") / "volcano_1m_mirrored.dxf";
    const std::string command = std::string(KZP_PYTHON) + " '" + KZP_SOURCE_DIR +
                                "/tests/plugin/section/mirror_drawing.py' '" +
                                sharedFile("data/terrain/volcano_1m.dxf").string() + "' '" +
                                mirrored.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_NE(openDrawing(mirrored), nullptr);
    zoom(-1757214, 5917353, 900, 640);

    std::size_t total = 0;
    for (const auto& [name, points] : sections()) {
        SCOPED_TRACE(name);
        std::vector<AcGePoint2d> mirroredPoints;
        for (const AcGePoint2d& p : points) {
            mirroredPoints.emplace_back(-p.x, p.y);
        }
        data().vecPnt = vertexList(mirroredPoints);
        engine.IntersectSection(ads_name());
        expectClean(name);
        const std::vector<CDataStruct>& expected = original.at(name);
        const std::vector<CDataStruct>& found = data().vecData;
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].dHigh, expected[i].dHigh) << "#" << i;
            EXPECT_EQ(found[i].strLayer, expected[i].strLayer) << "#" << i;
            EXPECT_NEAR(found[i].dDist, expected[i].dDist, 1e-6) << "#" << i;
            EXPECT_NEAR(found[i].pt.x, -expected[i].pt.x, 1e-6) << "#" << i;
            EXPECT_NEAR(found[i].pt.y, expected[i].pt.y, 1e-6) << "#" << i;
            EXPECT_NEAR(found[i].pt.z, expected[i].pt.z, 1e-9) << "#" << i;
        }
        total += found.size();
    }
    EXPECT_GE(total, 1122u) << "every reference crossing, and the frame's";
}

// The whole path for S4: the section line drawn into the drawing as a lightweight polyline and
// picked; the result is that of the engine run on the vertices, and the view comes back.
TEST_F(Terrain, PickingTheDrawnSectionLineGivesTheSameList) {
    const std::vector<AcGePoint2d>& points = sections().at("S4");
    data().vecPnt = vertexList(points);
    engine.IntersectSection(ads_name());
    engine.FinishPointList();
    const std::vector<CDataStruct> direct = data().vecData;
    const std::vector<std::u16string> directLayers = data().vecLayer;
    data() = CDocData();

    append(polyline(points), u"SECTION");
    const AcGePoint2d pick((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    zoom(pick.x, pick.y, 20, 20);
    std::ostringstream answer_;
    answer_.precision(17);
    answer_ << pick.x << ',' << pick.y << '\n';
    answer(widen(answer_.str()));
    engine.GetSectionLine();
    expectClean("after the pick");
    EXPECT_NEAR(viewCenter().x, pick.x, 1e-6) << "the view is restored";
    EXPECT_NEAR(viewHeight(), 20, 1e-6) << "the view is restored";

    ASSERT_EQ(data().vecPnt.size(), points.size());
    ASSERT_EQ(data().vecData.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(data().vecData[i].pt, direct[i].pt) << "#" << i;
        EXPECT_EQ(data().vecData[i].dDist, direct[i].dDist) << "#" << i;
        EXPECT_EQ(data().vecData[i].dHigh, direct[i].dHigh) << "#" << i;
        EXPECT_EQ(data().vecData[i].strLayer, direct[i].strLayer) << "#" << i;
    }
    EXPECT_EQ(data().vecLayer, directLayers) << "the picked line is not a contour of its own";
}

} // namespace
} // namespace sectiontest
