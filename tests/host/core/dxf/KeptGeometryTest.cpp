// What the reader tells of the entities it keeps as read: the geometry of solids, traces, faces,
// hatches and dimensions (their extents, the hatch's loops and pattern), and their colour.
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/KeptGeometryParser.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace dxf {
namespace {

// A drawing of the given entity records (and blocks) as groups "code\nvalue\n".
std::string drawing(const std::string& entities, const std::string& blocks = "") {
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
    // The section is left out when there are no blocks. When there are some it comes before
    // ENTITIES, so a block's lines are already in the text ahead of the DIMENSION that names it.
    if (!blocks.empty()) {
        text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    }
    return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A refused text fails the calling test here but does not end it, since ASSERT cannot be used in a
// function that returns a value. The null database then comes back, so callers assert on it before
// using it. The drawing's text goes into the failure message because it exists nowhere else.
std::unique_ptr<AcDbDatabase> read(const std::string& text) {
    ReadResult result = readDxf(text, ReadOptions{1});
    EXPECT_TRUE(result.ok()) << (result.error ? textOf(result.error->message) : "") << "\n" << text;
    return std::move(result.database);
}

// The first entity of model space.
const db::KeptEntity* first(const AcDbDatabase& database) {
    // The pointer handed back belongs to the database, so a caller keeps the database alive while
    // using it. Null stands for no model space, an empty one, or a first entity of another class
    // than KeptEntity.
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database.modelSpaceId()));
    if (model == nullptr || model->entityIds().empty()) {
        return nullptr;
    }
    return db::KeptEntity::cast(AcDbDatabase::peek(model->entityIds().front()));
}

const std::string kSquarePath = "92\n2\n72\n0\n73\n1\n93\n4\n"
                                "10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n";

// One HATCH boundary path: a closed polyline (92 is 2, 73 is 1) without bulges (72 is 0). x0 and
// x1 serve for both axes, so squarePath(1, 2) runs through (1,1), (2,1), (2,2) and (1,2). The
// closing 97 of 0 says that no source objects follow.
std::string squarePath(double x0, double x1) {
    std::ostringstream s;
    s << "92\n2\n72\n0\n73\n1\n93\n4\n10\n"
      << x0 << "\n20\n"
      << x0 << "\n10\n"
      << x1 << "\n20\n"
      << x0 << "\n10\n"
      << x1 << "\n20\n"
      << x1 << "\n10\n"
      << x0 << "\n20\n"
      << x1 << "\n97\n0\n";
    return s.str();
}

// The expected boxes are worked out by hand in world coordinates. An extrusion of -z mirrors x and
// z and keeps y: corners (1,1), (3,1), (1,2) span x from -3 to -1, and a hatch at elevation 4 lies
// at z -4. A bulge of 1 from (0,0) to (10,0) is a half circle of radius 5 to the right of its
// direction, hence the minimum y of -5. The circle about (20,20) with radius 5 gives 15 to 25.
TEST(KeptGeometryTest, EachKindHasTheExtentsOfWhatItShows) {
    const struct Case {
        const char* name;
        std::string entity;
        AcGePoint3d min, max;
        // Records for the BLOCKS section, given by the DIMENSION cases alone. Their block holds a
        // line from (0,0) to (10,2); the insertion point (5,5) under 12, 22 and 32 moves that box
        // to (5,5) and (15,7).
        std::string blocks = "";
    } cases[] = {
        {"SOLID, four corners at an elevation",
         "0\nSOLID\n8\n0\n10\n0\n20\n0\n30\n2\n11\n4\n21\n0\n31\n2\n12\n0\n22\n3\n32\n2\n"
         "13\n5\n23\n4\n33\n2\n",
         {0, 0, 2},
         {5, 4, 2}},
        {"SOLID, a triangle",
         "0\nSOLID\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n12\n0\n22\n3\n",
         {0, 0, 0},
         {4, 3, 0}},
        {"SOLID seen from below (extrusion -z)",
         "0\nSOLID\n8\n0\n10\n1\n20\n1\n30\n0\n11\n3\n21\n1\n12\n1\n22\n2\n230\n-1\n",
         {-3, 1, 0},
         {-1, 2, 0}},
        {"TRACE",
         "0\nTRACE\n8\n0\n10\n0\n20\n0\n11\n6\n21\n0\n12\n1\n22\n2\n13\n5\n23\n2\n",
         {0, 0, 0},
         {6, 2, 0}},
        {"3DFACE in space",
         "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n12\n10\n22\n10\n32\n5\n"
         "13\n0\n23\n10\n33\n5\n",
         {0, 0, 0},
         {10, 10, 5}},
        {"HATCH, a polyline path with a bulge (a half circle below)",
         "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n3\n210\n0\n220\n0\n230\n1\n2\nSOLID\n70\n1\n71\n0\n"
         "91\n1\n92\n2\n72\n1\n73\n1\n93\n4\n10\n0\n20\n0\n42\n1\n10\n10\n20\n0\n10\n10\n20\n10\n"
         "10\n0\n20\n10\n97\n0\n75\n0\n76\n1\n98\n0\n",
         {0, -5, 3},
         {10, 10, 3}},
        {"HATCH, an edge path: a circle",
         "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n1\n93\n1\n72\n2\n"
         "10\n20\n20\n20\n40\n5\n50\n0\n51\n360\n73\n1\n97\n0\n75\n0\n76\n1\n98\n0\n",
         {15, 15, 0},
         {25, 25, 0}},
        {"HATCH seen from below at an elevation",
         "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n4\n210\n0\n220\n0\n230\n-1\n2\nSOLID\n70\n1\n71\n0\n"
         "91\n1\n" +
             squarePath(1, 2) + "75\n0\n76\n1\n98\n0\n",
         {-2, 1, -4},
         {-1, 2, -4}},
        {"DIMENSION, its block",
         "0\nDIMENSION\n8\n0\n2\n*D1\n10\n10\n20\n0\n70\n0\n",
         {0, 0, 0},
         {10, 2, 0},
         "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n3\n*"
         "D1\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n"
         "21\n2\n0\nENDBLK\n8\n0\n"},
        {"DIMENSION, its block moved by the insertion point",
         "0\nDIMENSION\n8\n0\n2\n*D1\n10\n10\n20\n0\n12\n5\n22\n5\n32\n0\n70\n0\n",
         {5, 5, 0},
         {15, 7, 0},
         "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n3\n*"
         "D1\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n"
         "21\n2\n0\nENDBLK\n8\n0\n"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<AcDbDatabase> database = read(drawing(c.entity, c.blocks));
        // The asserts end the whole test at the first case that fails them, because the lines
        // below dereference both pointers.
        ASSERT_NE(database, nullptr) << c.name;
        const db::KeptEntity* entity = first(*database);
        ASSERT_NE(entity, nullptr) << c.name;
        AcDbExtents extents;
        ASSERT_EQ(entity->getGeomExtents(extents), Acad::eOk) << c.name;
        // The distance between the corners checks the three coordinates at once; they are printed
        // one by one because the distance alone would not tell which is off.
        EXPECT_LT(extents.minPoint().distanceTo(c.min), 1e-9)
            << c.name << ": " << extents.minPoint().x << ", " << extents.minPoint().y << ", "
            << extents.minPoint().z;
        EXPECT_LT(extents.maxPoint().distanceTo(c.max), 1e-9)
            << c.name << ": " << extents.maxPoint().x << ", " << extents.maxPoint().y << ", "
            << extents.maxPoint().z;
    }
}

// These records still become kept entities; only their extents are refused. In the face, group 70
// of 15 is 1 + 2 + 4 + 8, one bit for each of its four edges, so no edge is left to show.
TEST(KeptGeometryTest, WhatShowsNothingHasNoExtents) {
    const struct {
        const char* name;
        std::string entity;
    } cases[] = {
        {"a face with every edge hidden",
         "0\n3DFACE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n13\n0\n23\n1\n70\n15\n"},
        {"a dimension whose block is missing (the reader makes it, empty)",
         "0\nDIMENSION\n8\n0\n2\n*D9\n10\n0\n20\n0\n"},
        {"a hatch without paths", "0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n0\n75\n0\n"},
        {"a kind the host does not draw", "0\nLEADER\n8\n0\n10\n0\n20\n0\n"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<AcDbDatabase> database = read(drawing(c.entity));
        ASSERT_NE(database, nullptr) << c.name;
        const db::KeptEntity* entity = first(*database);
        // The entity has to be there even though it shows nothing, otherwise the status below
        // would say nothing about how it is measured.
        ASSERT_NE(entity, nullptr) << c.name;
        AcDbExtents extents;
        EXPECT_EQ(entity->getGeomExtents(extents), Acad::eInvalidExtents) << c.name;
    }
}

// The faces lie apart, from (0,0,0) to (1,1,0) and from (2,2,1) to (3,4,1), so neither alone gives
// the expected box from (0,0,0) to (3,4,1). Both leave out their fourth corner.
TEST(KeptGeometryTest, ADrawingOfTwoFacesHasExtents) {
    const std::unique_ptr<AcDbDatabase> database = read(drawing(
        "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n"
        "0\n3DFACE\n8\n0\n10\n2\n20\n2\n30\n1\n11\n3\n21\n2\n31\n1\n12\n3\n22\n4\n32\n1\n"));
    ASSERT_NE(database, nullptr);
    // The header written by drawing() holds no extents, so they have to be computed from the
    // entities before they are read.
    database->updateExt();
    EXPECT_EQ(database->extmin(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(database->extmax(), AcGePoint3d(3, 4, 1));
}

// The hatch's style decides which of its nested squares it draws; its pattern comes from its
// own lines or, named only, from the host's patterns.
TEST(KeptGeometryTest, AHatchKeepsTheLoopsItsStyleDrawsAndItsPattern) {
    // Three squares, each inside the one before: 0 to 30, 10 to 20 and 14 to 16. Style 0 keeps all
    // three, style 1 the first two and style 2 only the first, so the number of loops tells the
    // styles apart.
    const std::string nested =
        "91\n3\n" + squarePath(0, 30) + squarePath(10, 20) + squarePath(14, 16);
    // Puts the parts in the order the records use: head with the pattern name (2) and solid flag
    // (70), then the paths, the style under 75, and last the tail with the pattern's angle, scale
    // and lines.
    const auto hatch = [&](const std::string& head, int style, const std::string& tail) {
        return "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n" + head + "71\n0\n" + nested + "75\n" +
               std::to_string(style) + "\n76\n1\n" + tail + "98\n0\n";
    };
    // One pattern line (78 is 1) at 30 degrees under 53, with its base point in 43 and 44, its
    // offset in 45 and 46, and two dash lengths (79 is 2): 3 drawn and 1 skipped.
    const std::string ownLines = "52\n0\n41\n1\n77\n0\n78\n1\n53\n30\n43\n0\n44\n0\n45\n-1\n"
                                 "46\n1.732\n79\n2\n49\n3\n49\n-1\n";
    const struct Case {
        const char* name;
        std::string entity;
        std::size_t loops;
        // True also for the gradient, whose solid flag is 0: group 450 of 1 is what makes it a
        // fill.
        bool solid;
        std::size_t lines;
        // The line's own angle plus the hatch's angle from group 52. ANSI31 runs at 45 degrees, so
        // a hatch angle of 15 gives 60. It is read only where lines is above 0.
        double firstAngle; // degrees
        std::size_t dashes;
    } cases[] = {
        {"normal style: every loop", hatch("2\nSOLID\n70\n1\n", 0, ""), 3, true, 0, 0, 0},
        {"outer style: the outermost and its islands", hatch("2\nSOLID\n70\n1\n", 1, ""), 2, true,
         0, 0, 0},
        {"ignore style: the outermost", hatch("2\nSOLID\n70\n1\n", 2, ""), 1, true, 0, 0, 0},
        {"its own pattern lines", hatch("2\nMINE\n70\n0\n", 0, ownLines), 3, false, 1, 30, 2},
        {"a named pattern the host has", hatch("2\nnet\n70\n0\n", 0, "52\n0\n41\n2\n78\n0\n"), 3,
         false, 2, 0, 0},
        {"turned by the hatch's angle", hatch("2\nANSI31\n70\n0\n", 0, "52\n15\n41\n1\n78\n0\n"), 3,
         false, 1, 60, 0},
        {"a name the host does not know: lines at 45 degrees",
         hatch("2\nAR-CONC\n70\n0\n", 0, "52\n0\n41\n1\n78\n0\n"), 3, false, 1, 45, 0},
        {"a gradient fills", hatch("2\nSOLID\n70\n0\n", 0, "450\n1\n451\n0\n"), 3, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<AcDbDatabase> database = read(drawing(c.entity));
        ASSERT_NE(database, nullptr) << c.name;
        const db::KeptEntity* entity = first(*database);
        ASSERT_NE(entity, nullptr) << c.name;
        ASSERT_NE(entity->geometry(), nullptr) << c.name;
        ASSERT_EQ(entity->geometry()->areas.size(), 1U) << c.name;
        const db::KeptArea& area = entity->geometry()->areas.front();
        EXPECT_EQ(area.loops.size(), c.loops) << c.name;
        EXPECT_EQ(area.solid, c.solid) << c.name;
        // An assert, since the first line is indexed below and a missing pattern would be read out
        // of bounds.
        ASSERT_EQ(area.pattern.size(), c.lines) << c.name;
        if (c.lines > 0) {
            // The pattern keeps its angles in radians, while the table gives degrees.
            EXPECT_NEAR(area.pattern[0].angle * 180 / std::numbers::pi, c.firstAngle, 1e-9)
                << c.name;
            EXPECT_EQ(area.pattern[0].dashes.size(), c.dashes) << c.name;
        }
    }
}

TEST(KeptGeometryTest, APlacedPatternIsScaledAndTurned) {
    // NET at scale 2, turned 90 degrees: its horizontal lines become vertical, 6.35 apart.
    const std::unique_ptr<AcDbDatabase> database =
        read(drawing("0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nNET\n70\n0\n71\n0\n91\n1\n" +
                     squarePath(0, 30) + "75\n0\n76\n1\n52\n90\n41\n2\n78\n0\n98\n0\n"));
    ASSERT_NE(database, nullptr);
    const db::KeptEntity* entity = first(*database);
    ASSERT_NE(entity, nullptr);
    ASSERT_NE(entity->geometry(), nullptr);
    // A reference into the entity's geometry, which the database owns; it is valid as long as the
    // database lives.
    const std::vector<ge::PatternLine>& lines = entity->geometry()->areas.at(0).pattern;
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NEAR(lines[0].angle, std::numbers::pi / 2, 1e-12);
    // The spacing of 3.175 doubled by the scale. The turn moves it from y to x, and only its size
    // matters: the same family of parallel lines results whichever way the offset points.
    EXPECT_NEAR(std::abs(lines[0].offset.x), 6.35, 1e-12);
    EXPECT_NEAR(lines[0].offset.y, 0, 1e-12);
}

// Colour index 256 means ByLayer and is what an entity without group 62 gets. Group 420 holds the
// colour as one integer, 16711680 being 0xFF0000 or pure red, and the index from group 62 stays
// readable beside it.
TEST(KeptGeometryTest, AKeptEntityHasTheColourAndVisibilityItsGroupsGive) {
    const struct {
        const char* name;
        std::string groups;
        int index;
        bool rgb;
        bool visible;
    } cases[] = {
        {"ByLayer", "", 256, false, true},
        {"an index", "62\n1\n", 1, false, true},
        {"a true colour", "62\n5\n420\n16711680\n", 5, true, true},
        {"invisible", "60\n1\n", 256, false, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<AcDbDatabase> database = read(
            drawing("0\nSOLID\n8\n0\n" + c.groups + "10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n"));
        ASSERT_NE(database, nullptr) << c.name;
        const db::KeptEntity* entity = first(*database);
        ASSERT_NE(entity, nullptr) << c.name;
        EXPECT_EQ(entity->colorIndex(), c.index) << c.name;
        EXPECT_EQ(entity->color().hasRGB(), c.rgb) << c.name;
        // The colour value is compared only for the case that sets one; the others have no RGB to
        // compare.
        if (c.rgb) {
            EXPECT_EQ(entity->color().rgb(), 0xFF0000) << c.name;
        }
        EXPECT_EQ(entity->visibility() == AcDb::kVisible, c.visible) << c.name;
    }
}

TEST(KeptGeometryTest, GroupsCutShortGiveWhatTheyHold) {
    // A hatch that promises more paths, edges and vertices than it has, and numbers that are
    // not numbers: nothing hangs or fails, what is there is kept.
    const std::vector<db::DxfTag> tags = {
        {10, u"0"}, {30, u"x"},  {2, u"SOLID"}, {70, u"1"}, {91, u"5"},  {92, u"2"},
        {93, u"9"}, {10, u"0"},  {20, u"0"},    {10, u"4"}, {20, u"0"},  {10, u"4"},
        {20, u"4"}, {92, u"1"},  {93, u"7"},    {72, u"2"}, {10, u"9"},  {72, u"4"},
        {94, u"3"}, {96, u"99"}, {40, u"0"},    {97, u"3"}, {450, u"1"}, {53, u"y"},
    };
    // The parser is called directly because readDxf refuses a word in a number group, so these
    // tags would not get through it.
    const std::unique_ptr<db::KeptGeometry> geometry = keptGeometry(u"HATCH", tags);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->areas.size(), 1U);
    // One loop for each group 92 present, not the five that group 91 promises. The first has three
    // of its nine vertices, the second two of its seven edges, both cut short.
    EXPECT_EQ(geometry->areas[0].loops.size(), 2U);
    // The three vertices (0,0), (4,0) and (4,4) are enough to give the hatch a box.
    EXPECT_FALSE(ownExtents(*geometry).isEmpty());
    // One corner makes no area, so there is no geometry at all rather than an empty one. A
    // DIMENSION gives none from its own groups either: what it shows is in its block.
    EXPECT_EQ(keptGeometry(u"SOLID", {{10, u"1"}, {20, u"1"}}), nullptr);
    EXPECT_EQ(keptGeometry(u"DIMENSION", {{10, u"1"}}), nullptr);
}

} // namespace
} // namespace dxf
