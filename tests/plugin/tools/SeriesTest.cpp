// kzpseries on the sample drawing: ten stations along the sample's section line, each section's
// points those of a single acquisition on the same line, the profiles titled with their stations
// in rows below the map (ezdxf's boxes do not overlap), the user's own section given back.
#include "ToolsFixture.h"
#include "host/core/dxf/DxfWriter.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/tools/CentreLine.h"

#include <sstream>

namespace toolstest {
namespace {

// One profile of the series: its cross-section line and the entities drawn for it, in order.
struct SeriesProfile {
    AcDbObjectId line;
    std::vector<AcDbObjectId> drawn;
};

// Relies on the order in which model space lists its entities: a section line opens a new profile,
// and what follows on DURA goes to the profile opened last. Line A, two DURA entities, line B
// gives A with two entities and B with none.
std::vector<SeriesProfile> seriesProfiles(AcDbDatabase* database) {
    std::vector<SeriesProfile> profiles;
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return profiles;
    }
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (entity->layer() == u"横断面线") {
            profiles.push_back({id, {}});
        } else if (entity->layer() == u"DURA" && !profiles.empty()) {
            profiles.back().drawn.push_back(id);
        }
        // Each object opened here has to be closed again, because expectClean counts the
        // database's open objects when the test ends.
        entity->close();
    }
    model->close();
    return profiles;
}

// Gives an empty list when the entity cannot be opened or is no lightweight polyline, so a wrong
// entity shows up in the caller's comparison of sizes.
std::vector<AcGePoint2d> polylineVertices(AcDbObjectId id) {
    std::vector<AcGePoint2d> vertices;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
        return vertices;
    }
    if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint2d point;
            polyline->getPointAt(i, point);
            vertices.push_back(point);
        }
    }
    entity->close();
    return vertices;
}

std::vector<std::string> texts(const std::vector<AcDbObjectId>& ids) {
    std::vector<std::string> found;
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (const AcDbText* text = AcDbText::cast(entity)) {
            found.push_back(narrow(text->textString()));
        }
        entity->close();
    }
    return found;
}

void setVisible(AcDbObjectId id, bool visible) {
    // The entity is opened for write under a document lock, which lives until the function
    // returns. A failed ASSERT below leaves just this helper; the calling test goes on.
    const DocumentLock lock;
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
    entity->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible);
    entity->close();
}

// The sample's section line, the centre line of the series.
AcDbObjectId sectionLineOf(AcDbDatabase* database) {
    AcDbBlockTableRecord* model = nullptr;
    AcDbObjectId found;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return found;
    }
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
            if (entity->layer() == u"剖面线") {
                // The loop does not stop here, so with several entities on the layer the last one
                // is returned; with none the id stays null, which the caller checks.
                found = id;
            }
            entity->close();
        }
    }
    model->close();
    return found;
}

std::string fields(const std::vector<CDataStruct>& points) {
    std::ostringstream text;
    // Seventeen significant digits tell any two different doubles apart, so equal strings mean
    // equal coordinates, heights and distances. bDelete is not written and so not compared.
    text.precision(17);
    for (const CDataStruct& p : points) {
        text << p.nIndex << ' ' << p.pt.x << ' ' << p.pt.y << ' ' << p.dHigh << ' ' << p.dDist
             << ' ' << p.nType << ' ' << narrow(p.strLayer) << '\n';
    }
    return text.str();
}

class SeriesTest : public ToolsTest {};

TEST_F(SeriesTest, TenStationsOnTheSampleAsSingleAcquisitionsInRowsBelowTheMap) {
    ASSERT_NE(openDrawing(sampleDrawing()), nullptr);
    // The user's section has to exist before the series runs; its points and frame top are kept
    // for the comparison afterwards, and the acquisition's own messages are dropped.
    acquireAt({1757229, 5917438});
    const std::string ownSection = fields(data().vecData);
    const double ownTop = data().dFrameTop;
    takePrinted();

    // The sample's line is 896.257 long: stations every 90 m from K0+000 to K0+810.
    ASSERT_EQ(run(u"kzpseries", u"1757229,5917438\n90\n100\n100\n0\nN"), ap::CommandResult::Done);
    const std::string printed = narrow(takePrinted());
    EXPECT_NE(printed.find("横断面 10 个（图层 横断面线），剖面图 10 幅"), std::string::npos)
        << printed;
    EXPECT_EQ(fields(data().vecData), ownSection) << "the user's section is given back";
    EXPECT_EQ(data().dFrameTop, ownTop);
    expectClean("after the series");

    const std::vector<SeriesProfile> profiles = seriesProfiles(database());
    ASSERT_EQ(profiles.size(), 10u);
    const AcDbObjectId centre = sectionLineOf(database());
    ASSERT_FALSE(centre.isNull());
    setVisible(centre, false); // as the series hides it from its own sections
    // Factors from ground to paper, across and up: with an XYScale of 1000 and an XScale of 500, a
    // distance of 10 would be drawn 20 long.
    const double kx = data().XYScale / data().XScale;
    const double ky = data().XYScale / data().YScale;
    // Profile i is taken to be the one at station 90 * i, so the sections must stand in model
    // space in station order; the last, i = 9, is K0+810.
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const std::string station = narrow(StationText(90.0 * static_cast<double>(i)));
        SCOPED_TRACE(station);
        const std::vector<std::string> titles = texts(profiles[i].drawn);
        EXPECT_NE(std::find(titles.begin(), titles.end(), station), titles.end());

        // A single acquisition on the same line, through the engine's pick of it.
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, profiles[i].line, AcDb::kForRead), Acad::eOk);
        const AcDbLine* line = AcDbLine::cast(entity);
        ASSERT_NE(line, nullptr);
        // With 100 on either side of the centre line the section is 200 long, so the pick lies 74
        // from its start and 26 short of the middle.
        const AcGePoint3d pick =
            line->startPoint() + (line->endPoint() - line->startPoint()) * 0.37;
        entity->close();
        // The farther end of the section is 126 from the pick, less than half the window's 400, so
        // the whole section is in view whatever its direction.
        zoom(pick.x, pick.y, 400, 400);
        acquireAt(pick.convert2d());
        // A reference into the document's data, which the next pass's acquisition fills again;
        // that is also why the user's own section was compared before this loop.
        const std::vector<CDataStruct>& single = data().vecData;
        ASSERT_GE(single.size(), 3u);
        // The printed number counts the whole list, including points that the drawable filter
        // below leaves out.
        EXPECT_NE(printed.find(station + "：" + std::to_string(single.size()) + " 个剖面点"),
                  std::string::npos);

        // The profile's ground line is its first entity; its vertices, relative to the first,
        // are the single acquisition's drawable points at the profile's scales.
        std::vector<AcGePoint2d> expected;
        for (const CDataStruct& p : single) {
            if (IsDrawablePoint(p)) {
                // Measured from the first point of the list while the drawn vertices are measured
                // from the first vertex, so the two agree only if that first point is itself
                // drawable.
                expected.emplace_back((p.dDist - single.front().dDist) * kx,
                                      (p.dHigh - single.front().dHigh) * ky);
            }
        }
        const std::vector<AcGePoint2d> drawn = polylineVertices(profiles[i].drawn.at(0));
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_NEAR(drawn[k].x - drawn[0].x, expected[k].x, 1e-6) << k;
            EXPECT_NEAR(drawn[k].y - drawn[0].y, expected[k].y, 1e-6) << k;
        }
    }
    // Made visible again before the drawing is written out, so the file holds the centre line as
    // the user had it.
    setVisible(centre, true);

    const std::filesystem::path saved = testsupport::scratchFolder() / "series.dxf";
    ASSERT_TRUE(dxf::writeDxfFile(*database(), saved).ok());
    const PythonRun boxes = runPython("series_boxes.py", {saved.string()});
    ASSERT_TRUE(boxes.ok) << boxes.output;
    EXPECT_NE(boxes.output.find("profiles 10\noverlaps 0\nbelow yes"), std::string::npos)
        << boxes.output;
}

TEST_F(SeriesTest, AVertexStationAndAnEmptySection) {
    newDrawing();
    // A bent centre line with one contour across its first leg; the second leg crosses nothing.
    append(polyline({{0, 0}, {100, 0}, {100, 100}}), u"中心线");
    // The section at station 50 runs along x = 50 from y = 20 to y = -20 and meets this contour at
    // (50, 5). The corner's section reaches y = 5 at x = 95, beyond the contour's end at 60.
    append(polyline({{40, 5}, {60, 5}}, 105), u"DGX");
    zoom(50, 50, 300, 300);
    takePrinted();
    // The start value 1200 shifts the names only: the 200 long centre line in steps of 50 gives
    // K1+200 to K1+400.
    ASSERT_EQ(run(u"kzpseries", u"30,0\n50\n20\n20\n1200\nY"), ap::CommandResult::Done);
    const std::string printed = narrow(takePrinted());
    // Stations 0, 50, 100 (the vertex, also an interval station), 150, 200.
    for (const char* station :
         {"K1+200.000", "K1+250.000", "K1+300.000", "K1+350.000", "K1+400.000"}) {
        EXPECT_NE(printed.find(station), std::string::npos) << station << printed;
    }
    EXPECT_NE(printed.find("K1+250.000：3 个剖面点"), std::string::npos) << printed;
    // A section that meets no contour keeps its line in the drawing and is counted among the five,
    // but has no profile, hence one profile in the totals.
    EXPECT_NE(printed.find("K1+350.000：未穿过等高线，未绘剖面图"), std::string::npos) << printed;
    EXPECT_NE(printed.find("横断面 5 个（图层 横断面线），剖面图 1 幅"), std::string::npos)
        << printed;
    // The section at the corner halves the turn: from (86, 14) to (114, -14).
    const std::vector<SeriesProfile> profiles = seriesProfiles(database());
    ASSERT_EQ(profiles.size(), 5u);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(entity, profiles[2].line, AcDb::kForRead), Acad::eOk);
    const AcDbLine* corner = AcDbLine::cast(entity);
    ASSERT_NE(corner, nullptr);
    // The line turns from east to north, so the section stands square to the north-east direction,
    // 20 to each side: 20 * 0.7071 = 14.142 along both axes.
    const double r = 20 * std::sqrt(0.5);
    EXPECT_NEAR(corner->startPoint().x, 100 - r, 1e-9);
    EXPECT_NEAR(corner->startPoint().y, r, 1e-9);
    EXPECT_NEAR(corner->endPoint().x, 100 + r, 1e-9);
    EXPECT_NEAR(corner->endPoint().y, -r, 1e-9);
    entity->close();
}

TEST_F(SeriesTest, CancellingAQuestionDrawsNothing) {
    ASSERT_NE(openDrawing(sampleDrawing()), nullptr);
    // The first three cancel at the pick, at the question after it, and where the other tests
    // answer Y or N. The last gives 0 for both side lengths.
    for (const char16_t* lines :
         {u"*CANCEL*", u"1757229,5917438\n*CANCEL*", u"1757229,5917438\n20\n50\n50\n0\n*CANCEL*",
          u"1757229,5917438\n20\n0\n0\n"}) {
        SCOPED_TRACE(narrow(lines));
        // Giving up still counts as Done, so the result alone proves nothing and the drawing
        // itself is searched. The cases share one drawing, so anything left by one fails the later
        // ones too.
        ASSERT_EQ(run(u"kzpseries", lines), ap::CommandResult::Done);
        EXPECT_TRUE(seriesProfiles(database()).empty());
    }
}

} // namespace
} // namespace toolstest
