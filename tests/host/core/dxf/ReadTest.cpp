// What the real drawings hold, read back through the entities: world coordinates against ezdxf,
// elevations in their three places, decoded names and texts, and the files' own oddities.
#include "host/core/db/Arc.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Shape.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/DxfReader.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace dxf {
namespace {

// The object behind an id as a T, or null when it is of another class. Nothing is opened, so
// nothing has to be closed, and the object stays the database's.
template <class T>
const T* as(AcDbObjectId id) {
    return T::cast(AcDbDatabase::peek(id));
}

std::unique_ptr<AcDbDatabase> load(const std::filesystem::path& path,
                                   std::vector<Diagnostic>* warnings = nullptr) {
    ReadResult result = readDxfFile(path);
    // A failed read marks the test as failed and returns null, so callers assert on the result.
    // The message is taken from the error only when there is one.
    EXPECT_TRUE(result.ok()) << path << ": " << (result.error ? textOf(result.error->message) : "");
    if (warnings != nullptr) {
        *warnings = result.warnings;
    }
    return std::move(result.database);
}

// The entities in the order the block record lists them. The pointers are borrowed from the
// database and must not outlive it.
std::vector<const AcDbEntity*> modelSpace(const AcDbDatabase& database) {
    std::vector<const AcDbEntity*> entities;
    for (const AcDbObjectId id : as<AcDbBlockTableRecord>(database.modelSpaceId())->entityIds()) {
        entities.push_back(as<AcDbEntity>(id));
    }
    return entities;
}

// Keeps the order of model space, which lets tests address entities by index.
template <class T>
std::vector<const T*> allOf(const AcDbDatabase& database) {
    std::vector<const T*> found;
    for (const AcDbEntity* e : modelSpace(database)) {
        if (const T* t = T::cast(e)) {
            found.push_back(t);
        }
    }
    return found;
}

// The world points of an entity, as wcs_points.py lists them.
std::vector<AcGePoint3d> worldPoints(const AcDbEntity& e) {
    std::vector<AcGePoint3d> points;
    // What has to be done depends on the class: a lightweight polyline converts its vertices
    // itself in getPointAt, a 2D polyline's chain holds plane points that toWorld converts, and a
    // 3D polyline's vertices are taken as they are. Arcs and circles give just their centre. Other
    // classes give an empty list.
    if (const auto* pl = AcDbPolyline::cast(&e)) {
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d p;
            pl->getPointAt(i, p);
            points.push_back(p);
        }
    } else if (const auto* p2 = AcDb2dPolyline::cast(&e)) {
        const ge::Chain2d& chain = p2->chain();
        for (std::size_t i = 0; i < chain.numVertices(); ++i) {
            points.push_back(chain.toWorld(chain.vertex(i)));
        }
    } else if (const auto* p3 = AcDb3dPolyline::cast(&e)) {
        for (const AcGePoint3d& p : p3->chain().vertices()) {
            points.push_back(p);
        }
    } else if (const auto* arc = AcDbArc::cast(&e)) {
        points.push_back(arc->center());
    } else if (const auto* circle = AcDbCircle::cast(&e)) {
        points.push_back(circle->center());
    }
    return points;
}

class WorldCoordinates : public ::testing::TestWithParam<std::filesystem::path> {};

// ezdxf converts object coordinates to world ones on its own; both must agree to well below a
// millimetre (coordinates reach 3e6 m, where a double resolves 5e-10 m).
TEST_P(WorldCoordinates, AgreeWithEzdxf) {
    const std::unique_ptr<AcDbDatabase> database = load(GetParam());
    ASSERT_TRUE(database);
    // The script is run from the source tree, so the test does not depend on the working
    // directory.
    const std::filesystem::path oracle =
        std::filesystem::path(KZP_SOURCE_DIR) / "tests/host/core/dxf/wcs_points.py";
    const test::CommandResult listed =
        test::run("/usr/bin/python3 " + test::quote(oracle) + " " + test::quote(GetParam()));
    // The script's output is shown on failure, as it holds the Python error.
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::map<std::string, std::vector<AcGePoint3d>> expected;
    std::istringstream lines(listed.output);
    std::string handle;
    std::string kind;
    AcGePoint3d p;
    // One point per line: handle, kind, x, y, z. Lines with the same handle add up to that
    // entity's points in order. The kind is read only to get past it. The loop also ends at a line
    // it cannot parse.
    while (lines >> handle >> kind >> p.x >> p.y >> p.z) {
        expected[handle].push_back(p);
    }
    // With nothing listed the comparison below would pass without comparing anything.
    ASSERT_FALSE(expected.empty());
    std::size_t compared = 0;
    for (const AcDbEntity* e : modelSpace(*database)) {
        // The handle's hexadecimal text is the key that joins both sides, so an entity is found
        // whatever its place in the list.
        const auto it = expected.find(textOf(e->handle().hex()));
        if (it == expected.end()) {
            continue;
        }
        const std::vector<AcGePoint3d> actual = worldPoints(*e);
        // An assert, because the loop below indexes both lists by the same number.
        ASSERT_EQ(actual.size(), it->second.size()) << "entity " << it->first;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x, it->second[i].x, 1e-6) << "entity " << it->first << " #" << i;
            EXPECT_NEAR(actual[i].y, it->second[i].y, 1e-6) << "entity " << it->first << " #" << i;
            EXPECT_NEAR(actual[i].z, it->second[i].z, 1e-6) << "entity " << it->first << " #" << i;
        }
        ++compared;
    }
    // Entities the script leaves out are skipped above; the reverse, a listed handle that was not
    // met in model space, shows up here as a smaller count.
    EXPECT_EQ(compared, expected.size()) << "entities ezdxf lists that we did not read as curves";
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, WorldCoordinates,
    ::testing::Values(test::realDrawing("gdal_LWPOLYLINE-OCS.dxf"),
                      test::realDrawing("zh_ac1032_ansi936_utf8_text.dxf"),

                      test::realDrawing("ezdxf_small_r13.dxf"),
                      test::realDrawing("libredwg_PolylineSplineFit.dxf"),
                      test::realDrawing("ezdxf_issue128_intersection_input_clean.dxf"),
                      test::terrainDrawing("volcano_1m.dxf"),
                      test::terrainDrawing("volcano_1m_mixed.dxf"), test::fixture("gbk_r2000.dxf")),
    [](const auto& info) { return test::testNameOf(info.param); });

// The reader measures each curve's extents on its own thread and the database keeps them: the
// drawing's extents must be the union of what the entities measure now, to the last bit, for
// chains with bulges, normals and elevations, heavy polylines and splines.
TEST(RealDrawings, ExtentsMeasuredWhileReadingAreTheEntitiesOwn) {
    for (const std::filesystem::path& path :
         {test::terrainDrawing("volcano_1m.dxf"), test::terrainDrawing("volcano_1m_mixed.dxf"),
          test::realDrawing("gdal_LWPOLYLINE-OCS.dxf"),
          test::realDrawing("libredwg_PolylineSplineFit.dxf")}) {
        SCOPED_TRACE(path.string());
        ReadResult read = readDxfFile(path);
        ASSERT_TRUE(read.ok());
        AcDbDatabase& db = *read.database;
        // Starts empty and grows by each entity's box, giving the union the database has to match.
        ge::Box3d expected;
        std::size_t curves = 0;
        for (const AcDbObjectId id : as<AcDbBlockTableRecord>(db.modelSpaceId())->entityIds()) {
            const auto* entity = as<AcDbEntity>(id);
            const auto* layer = as<AcDbLayerTableRecord>(entity->layerId());
            // Curves only: the others (texts, references) the database measures itself.
            ASSERT_FALSE(entity->shape().isEmpty());
            AcDbExtents extents;
            // Invisible entities and those on frozen layers are left out of the union, which must
            // follow the same rule as updateExt for the boxes to be equal.
            if (entity->visibility() == AcDb::kVisible && !layer->isFrozen() &&
                entity->getGeomExtents(extents) == Acad::eOk) {
                expected.add(extents.box());
                ++curves;
            }
        }
        // Without a single measured curve there would be no box to compare.
        ASSERT_GT(curves, 0u);
        db.updateExt();
        // Exactly: points compare within a tolerance.
        const AcGePoint3d min = db.extmin();
        const AcGePoint3d max = db.extmax();
        // Arrays of doubles compare element by element with ==, so a difference in the last bit
        // fails.
        EXPECT_EQ((std::array{min.x, min.y, min.z, max.x, max.y, max.z}),
                  (std::array{expected.min.x, expected.min.y, expected.min.z, expected.max.x,
                              expected.max.y, expected.max.z}));
    }
}

TEST(RealDrawings, ChineseTextOfR2018IsUtf8WhateverTheCodePageSays) {
    const std::unique_ptr<AcDbDatabase> database =
        load(test::realDrawing("zh_ac1032_ansi936_utf8_text.dxf"));
    ASSERT_TRUE(database);
    // A set, since the drawing may repeat a text; what counts is which different texts occur.
    // Decoding the UTF-8 bytes by the code page 936 would give other characters.
    std::set<std::string> texts;
    for (const AcDbText* text : allOf<AcDbText>(*database)) {
        texts.insert(textOf(text->textString()));
    }
    EXPECT_EQ(texts, (std::set<std::string>{"闸阀", "截止阀", "球阀", "止回阀"}));
}

TEST(RealDrawings, EscapedLayerNameOfR12IsDecoded) {
    const std::unique_ptr<AcDbDatabase> database = load(test::realDrawing("ezdxf_ASCII_R12.dxf"));
    ASSERT_TRUE(database);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(database->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    // \U+039B\U+0391\U+0393\U+0395\U+03A1 and the code page 1252 bytes of ÄÜÖ.
    EXPECT_TRUE(layers->has(u"ΛΑΓΕΡÄÜÖ"));
    // getLayerTable opened the table for reading, and an opened object has to be closed again.
    layers->close();
    // The entities name their layer in the file's own spelling too, so the decoded name has to
    // match the one in the table.
    for (const AcDbLine* line : allOf<AcDbLine>(*database)) {
        EXPECT_EQ(textOf(line->layer()), "ΛΑΓΕΡÄÜÖ");
    }
}

TEST(RealDrawings, ContourElevationsComeFromEachPlaceTheyLive) {
    // 38 of a lightweight polyline: the contour's level, a whole metre of the volcano's range.
    const std::unique_ptr<AcDbDatabase> volcano = load(test::terrainDrawing("volcano_1m.dxf"));
    ASSERT_TRUE(volcano);
    std::size_t contours = 0;
    for (const AcDbPolyline* pl : allOf<AcDbPolyline>(*volcano)) {
        // Only the polylines on this layer are contours; others need not lie at a whole metre.
        if (pl->layer() != u"DGX") {
            continue;
        }
        ++contours;
        // Equal to its own rounding only when it is a whole number.
        EXPECT_EQ(pl->elevation(), std::round(pl->elevation()));
        EXPECT_GE(pl->elevation(), 94.0);
        EXPECT_LE(pl->elevation(), 195.0);
        AcGePoint3d first;
        pl->getPointAt(0, first);
        // The elevation has to arrive unchanged as the z of the world point, not only as a
        // property of the polyline.
        EXPECT_EQ(first.z, pl->elevation());
    }
    // The exact count also shows that the checks in the loop ran, and that no contour was lost.
    EXPECT_EQ(contours, 179u);

    // The 30 of a POLYLINE's own point and the z of each vertex of a 3D polyline.
    const std::unique_ptr<AcDbDatabase> gbk = load(test::fixture("gbk_r2000.dxf"));
    ASSERT_TRUE(gbk);
    const auto light = allOf<AcDbPolyline>(*gbk);
    const auto heavy = allOf<AcDb2dPolyline>(*gbk);
    const auto space = allOf<AcDb3dPolyline>(*gbk);
    // Each list must hold exactly one entity before its first element is used. The three sizes
    // also show that each record became the right class of polyline.
    ASSERT_EQ(light.size(), 1u);
    ASSERT_EQ(heavy.size(), 1u);
    ASSERT_EQ(space.size(), 1u);
    EXPECT_EQ(light[0]->elevation(), 105.0);
    EXPECT_EQ(heavy[0]->elevation(), 110.0);
    std::vector<double> z;
    for (const db::Vertex3d& v : space[0]->vertices()) {
        z.push_back(v.position.z);
    }
    // Exact comparison works here because these values have an exact binary form.
    EXPECT_EQ(z, (std::vector<double>{115.0, 116.5, 117.25}));
}

TEST(RealDrawings, GbkDrawingOfR2000DecodesItsLayersAndTexts) {
    const std::unique_ptr<AcDbDatabase> database = load(test::fixture("gbk_r2000.dxf"));
    ASSERT_TRUE(database);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(database->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(layers->has(u"等高线"));
    EXPECT_TRUE(layers->has(u"注记"));
    layers->close();
    const auto texts = allOf<AcDbText>(*database);
    const auto mtexts = allOf<AcDbMText>(*database);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(mtexts.size(), 1u);
    EXPECT_EQ(textOf(texts[0]->textString()), "高程点");
    EXPECT_EQ(textOf(texts[0]->layer()), "注记");
    // The \P in the contents is MTEXT's paragraph break. It is kept as written; only the
    // characters around it are decoded.
    EXPECT_EQ(textOf(mtexts[0]->contents()), "剖面图\\P第二行");
    for (const AcDbPolyline* pl : allOf<AcDbPolyline>(*database)) {
        EXPECT_EQ(textOf(pl->layer()), "等高线");
    }
}

TEST(RealDrawings, DuplicateHandlesGetNewOnesWithAWarning) {
    std::vector<Diagnostic> warnings;
    const std::unique_ptr<AcDbDatabase> database =
        load(test::realDrawing("ezdxf_duplicate_handles.dxf"), &warnings);
    ASSERT_TRUE(database);
    std::set<std::uint64_t> handles;
    const auto entities = modelSpace(*database);
    for (const AcDbEntity* e : entities) {
        // insert reports false in second when the value was already in the set, so a handle used
        // twice fails and is named.
        EXPECT_TRUE(handles.insert(e->handle().value()).second) << textOf(e->handle().hex());
    }
    // 145 entities: renumbering must not drop the ones whose handle was taken.
    EXPECT_EQ(entities.size(), 111u + 19u + 8u + 7u);
    std::size_t duplicates = 0;
    for (const Diagnostic& w : warnings) {
        // Adds 1 for a warning that speaks of a duplicate handle. The total only has to be above
        // zero, so other warnings and their number are left open.
        duplicates += textOf(w.message).find("duplicate handle") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(duplicates, 0u);
}

TEST(RealDrawings, DamagedAndMinimalFilesLoadWhatTheyHold) {
    struct Case {
        std::string file;
        // Class names with their counts. The whole map is compared, so an entity of a class that
        // is not listed fails the case just as a wrong count does.
        std::map<std::string, std::size_t> kinds;
    };
    const Case cases[] = {
        {"ezdxf_recover01.dxf", {{"AcDbLine", 1441}, {"AcDbText", 63}}},
        {"ezdxf_R12_with_trash_beyond_EOF.dxf", {{"AcDbCircle", 1}}},
        {"ezdxf_issue_gerber_JR-3099.DXF", {{"AcDb2dPolyline", 36}, {"AcDbText", 53}}},
        {"dxfparser_splines.dxf", {{"AcDbSpline", 2}}},
        {"ezdxf_no_layouts.dxf", {{"AcDbSpline", 2}}},
        {"ezdxf_small_r13.dxf", {{"AcDb2dPolyline", 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::unique_ptr<AcDbDatabase> database = load(test::realDrawing(c.file));
        ASSERT_TRUE(database);
        std::map<std::string, std::size_t> kinds;
        for (const AcDbEntity* e : modelSpace(*database)) {
            // A name not met before starts at zero, so classes that do not occur have no entry at
            // all.
            ++kinds[textOf(e->isA()->name())];
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(RealDrawings, GerberPolylinesWithoutFlagsOrSeqEndHandlesKeepTheirVertices) {
    const std::unique_ptr<AcDbDatabase> database =
        load(test::realDrawing("ezdxf_issue_gerber_JR-3099.DXF"));
    ASSERT_TRUE(database);
    std::size_t vertices = 0;
    for (const AcDb2dPolyline* p : allOf<AcDb2dPolyline>(*database)) {
        // Summed over all the polylines, so a vertex lost from any of them changes the total.
        vertices += p->numVerts();
    }
    EXPECT_EQ(vertices, 1301u);
}

TEST(RealDrawings, SplinesKeepControlAndFitData) {
    const std::unique_ptr<AcDbDatabase> both = load(test::realDrawing("ezdxf_Spline_R2000.dxf"));
    ASSERT_TRUE(both);
    const auto splines = allOf<AcDbSpline>(*both);
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_EQ(splines[0]->numControlPoints(), 7);
    EXPECT_EQ(splines[0]->numFitPoints(), 5);
    // A spline has as many knots as control points plus its degree plus 1: 7 + 3 + 1 = 11 for a
    // cubic.
    EXPECT_EQ(splines[0]->knots().size(), 11u);
    EXPECT_EQ(splines[0]->flags(), 1576);
    EXPECT_TRUE(splines[0]->curve().isValid());

    const std::unique_ptr<AcDbDatabase> parser = load(test::realDrawing("dxfparser_splines.dxf"));
    ASSERT_TRUE(parser);
    const auto two = allOf<AcDbSpline>(*parser);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_TRUE(two[0]->startTangent().has_value());
    // A double near 1 resolves about 1e-16, so this tolerance accepts only a difference in the
    // last few bits: the file's digits have to survive the reading.
    EXPECT_NEAR(two[0]->startTangent()->x, 0.9514183274466854, 1e-15);
    EXPECT_TRUE(two[0]->hasFitData());
    // The two splines differ in kind: the first brings fit data, the second is defined by control
    // points alone, and neither may be given what the other has.
    EXPECT_FALSE(two[1]->hasFitData());
    EXPECT_GT(two[1]->numControlPoints(), 0);

    const std::unique_ptr<AcDbDatabase> periodic = load(test::realDrawing("ezdxf_no_layouts.dxf"));
    ASSERT_TRUE(periodic);
    // A multiset, so the order of the two splines does not matter while equal counts would still
    // be told apart from one.
    std::multiset<int> counts;
    for (const AcDbSpline* s : allOf<AcDbSpline>(*periodic)) {
        counts.insert(s->numControlPoints());
        EXPECT_TRUE(s->isPeriodic() && s->isClosed());
    }
    EXPECT_EQ(counts, (std::multiset<int>{12, 32}));
}

TEST(RealDrawings, AFileThatCannotBeOpenedIsReportedForTheWholeFile) {
    const std::filesystem::path folder = test::scratchFolder("unopenable");
    // A FIFO without a writer would block open(2) for good: it is refused at once.
    ASSERT_EQ(::mkfifo((folder / "pipe.dxf").c_str(), 0644), 0);
    // Three ways to fail: a name that does not exist, a folder, and a FIFO. The folder matters
    // because open(2) accepts one for reading, so the call's success alone does not show that
    // there is a file to read.
    for (const std::filesystem::path& path :
         {folder / "missing.dxf", folder, folder / "pipe.dxf"}) {
        SCOPED_TRACE(path.string());
        const ReadResult result = readDxfFile(path);
        EXPECT_FALSE(result.ok());
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->line, 0u);
        EXPECT_NE(textOf(result.error->message).find("cannot open"), std::string::npos);
    }
}

} // namespace
} // namespace dxf
