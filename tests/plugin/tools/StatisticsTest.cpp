// kzpstat: the figures of a hand-made section, the sample section's figures against numpy's
// from the points written out, and the table placed where the user drags it (or nowhere).
#include "ToolsFixture.h"
#include "plugin/table/PointTable.h"
#include "plugin/tools/SectionStatistics.h"

#include <fstream>
#include <map>
#include <sstream>

namespace toolstest {
namespace {

// By default a contour crossing that is not deleted, so the lists below spell out a type or a
// deletion only where it matters.
CDataStruct point(double dist, double high, Adesk::Int32 type = kContour,
                  Adesk::Int32 deleted = 0) {
    CDataStruct p;
    p.dDist = dist;
    p.dHigh = high;
    p.nType = type;
    p.bDelete = deleted;
    return p;
}

TEST(SectionStatistics, FiguresOfTheDrawnPointsOnly) {
    CDocData data;
    data.txtY = 5;
    // Three of the eight must be left out: the turning point, the deleted one and the filtered
    // one. Their heights 0, 300 and 97 lie outside the range 102 to 112 of the others, so counting
    // any of them would change the highest or the lowest.
    data.vecData = {point(0, 102, kEndpoint),
                    point(10, 102),
                    point(15, 0, kTurning),
                    point(20, 112),
                    point(25, 300, kContour, 1),
                    point(30, 97, kFiltered),
                    point(40, 104),
                    point(50, 104, kEndpoint)};
    const std::optional<SectionStatistics> s = ComputeSectionStatistics(data);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->points, 5u);
    EXPECT_DOUBLE_EQ(s->length, 50);
    EXPECT_DOUBLE_EQ(s->highest, 112);
    EXPECT_DOUBLE_EQ(s->highestAt, 20);
    EXPECT_DOUBLE_EQ(s->lowest, 102);
    EXPECT_DOUBLE_EQ(s->lowestAt, 0) << "the first of equal lowest points";
    EXPECT_DOUBLE_EQ(s->relief, 10);
    // Climbs and falls both count as positive: 18 of height change over a length of 50 is 36
    // percent.
    EXPECT_DOUBLE_EQ(s->meanGrade, 100.0 * (0 + 10 + 8 + 0) / 50);
    // The stretch from 10 to 20 rises 10 over 10, which is 100 percent; the next one falls 8 over
    // 20, just 40.
    EXPECT_DOUBLE_EQ(s->steepestGrade, 100);
    EXPECT_DOUBLE_EQ(s->steepestFrom, 10);
    EXPECT_DOUBLE_EQ(s->steepestTo, 20);
    EXPECT_DOUBLE_EQ(s->frameBottom, 100) << "the drawing tab's bottom for 102 and ticks of 5";
    // Trapezoids above 100: (2+2)/2*10 + (2+12)/2*10 + (12+4)/2*20 + (4+4)/2*10.
    EXPECT_DOUBLE_EQ(s->area, 20 + 70 + 160 + 40);

    data.bFrameRange = 1;
    data.dFrameBottom = 90;
    // Lowering the bottom from 100 to 90 adds a strip 10 high under the whole length of 50, so the
    // area grows from 290 to 790.
    EXPECT_DOUBLE_EQ(ComputeSectionStatistics(data)->area, 290 + 50 * 10)
        << "the bottom set by hand";

    // The turning point does not count, which leaves a single point and no stretch to measure; the
    // result is then empty instead of a set of zeros.
    data.vecData = {point(0, 102, kEndpoint), point(10, 0, kTurning)};
    EXPECT_FALSE(ComputeSectionStatistics(data).has_value()) << "one drawn point";
}

class StatisticsTest : public ToolsTest {};

// The printed value of a line ("  剖面长度：896.257 m"): its first number.
double printedValue(const std::string& printed, const std::string& label) {
    const std::size_t at = printed.find("  " + label + "：");
    // EXPECT and an early return, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_NE(at, std::string::npos) << label << " in " << printed;
    if (at == std::string::npos) {
        return 0;
    }
    // Positions are bytes of UTF-8: the two leading spaces take 2 and the full-width colon 3,
    // hence the 5 besides the label. The label 剖面长度 has 12 bytes, so its number is read from 17
    // bytes on; stod stops at the unit.
    return std::stod(printed.substr(at + label.size() + 5));
}

TEST_F(StatisticsTest, TheSampleSectionAgreesWithNumpy) {
    ASSERT_NE(openDrawing(sampleDrawing()), nullptr);
    acquireAt({1757229, 5917438});
    // A point removed and one hidden, as the user may have done.
    data().vecData[40].bDelete = 1;
    data().vecData[41].nType = kFiltered;
    const std::filesystem::path csv = testsupport::scratchFolder() / "points.csv";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the script opens it.
    std::ofstream(csv, std::ios::binary) << PointTableCsv(data().vecData);

    // Drops what the acquisition printed, so the values searched for below come from the command
    // alone.
    takePrinted();
    ASSERT_EQ(run(u"kzpstat", u"N"), ap::CommandResult::Done);
    const std::string printed = narrow(takePrinted());

    const PythonRun numpy = runPython("statistics_numpy.py", {csv.string(), "5"});
    ASSERT_TRUE(numpy.ok) << numpy.output;
    std::map<std::string, double> expected;
    std::istringstream lines(numpy.output);
    std::string name;
    double value = 0;
    // Reads pairs of a name and a number until the output ends or a pair does not parse.
    while (lines >> name >> value) {
        expected[name] = value;
    }
    // Guards the lookups below: operator[] on a missing name would insert 0 and compare against
    // that instead of reporting the name.
    ASSERT_EQ(expected.size(), 11u) << numpy.output;

    const std::optional<SectionStatistics> s = ComputeSectionStatistics(data());
    ASSERT_TRUE(s.has_value());
    const double exact = 1e-9;
    EXPECT_EQ(static_cast<double>(s->points), expected["points"]);
    EXPECT_NEAR(s->length, expected["length"], exact);
    EXPECT_NEAR(s->highest, expected["highest"], exact);
    EXPECT_NEAR(s->highestAt, expected["highestAt"], exact);
    EXPECT_NEAR(s->lowest, expected["lowest"], exact);
    EXPECT_NEAR(s->lowestAt, expected["lowestAt"], exact);
    EXPECT_NEAR(s->relief, expected["relief"], exact);
    EXPECT_NEAR(s->meanGrade, expected["meanGrade"], exact);
    EXPECT_NEAR(s->steepestGrade, expected["steepestGrade"], exact);
    EXPECT_NEAR(s->frameBottom, expected["bottom"], exact);
    // The tolerance grows with the value, as rounding does in a long sum: an area of 200000 may
    // differ by 0.0002.
    EXPECT_NEAR(s->area, expected["area"], 1e-9 * expected["area"]);

    // What the command printed, to its decimals.
    EXPECT_NEAR(printedValue(printed, "剖面长度"), expected["length"], 5e-4);
    EXPECT_NEAR(printedValue(printed, "最高点"), expected["highest"], 5e-4);
    EXPECT_NEAR(printedValue(printed, "最低点"), expected["lowest"], 5e-4);
    EXPECT_NEAR(printedValue(printed, "高差"), expected["relief"], 5e-4);
    EXPECT_NEAR(printedValue(printed, "平均坡度"), expected["meanGrade"], 5e-3);
    EXPECT_NEAR(printedValue(printed, "最大坡度"), expected["steepestGrade"], 5e-3);
    EXPECT_NEAR(printedValue(printed, "面积"), expected["area"], 5e-4);
    EXPECT_NE(printed.find("剖面统计（230 个点）"), std::string::npos) << printed;
}

// The texts of layer DURA in model space with their alignment points.
std::map<std::string, AcGePoint3d> duraTexts(AcDbDatabase* database) {
    // Keyed by the text itself, so equal texts share one entry holding the last one's point; the
    // number of texts is therefore checked through duraExtents.
    std::map<std::string, AcGePoint3d> texts;
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return texts;
    }
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (const AcDbText* text = AcDbText::cast(entity);
            text != nullptr && entity->layer() == u"DURA") {
            texts[narrow(text->textString())] = text->alignmentPoint();
        }
        entity->close();
    }
    model->close();
    return texts;
}

// The extents of the texts on layer DURA and of its closed polyline of four corners (the
// table's border).
struct DuraExtents {
    std::vector<AcDbExtents> texts;
    AcDbExtents border;
};

DuraExtents duraExtents(AcDbDatabase* database) {
    DuraExtents found;
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return found;
    }
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        AcDbExtents extents;
        // Entities whose extents cannot be computed are passed over, so a missing text shows up in
        // the test's count of texts.
        if (entity->layer() == u"DURA" && entity->getGeomExtents(extents) == Acad::eOk) {
            if (AcDbText::cast(entity) != nullptr) {
                found.texts.push_back(extents);
            } else if (const AcDbPolyline* line = AcDbPolyline::cast(entity);
                       line != nullptr && line->numVerts() == 5) {
                found.border = extents;
            }
        }
        entity->close();
    }
    model->close();
    return found;
}

TEST_F(StatisticsTest, TheTableGoesWhereTheUserDragsItOrNowhere) {
    ASSERT_NE(openDrawing(fixtureDrawing("check_clean.dxf")), nullptr);
    acquireAt({5, 0});
    // Y asks for the table and the cancel answers the drag. The second run uses the same drawing,
    // so a table left behind here would also spoil its count.
    ASSERT_EQ(run(u"kzpstat", u"Y\n*CANCEL*"), ap::CommandResult::Done);
    EXPECT_TRUE(duraTexts(database()).empty()) << "a cancelled drag leaves no table";

    ASSERT_EQ(run(u"kzpstat", u"Y\n100,-200"), ap::CommandResult::Done);
    const std::map<std::string, AcGePoint3d> texts = duraTexts(database());
    ASSERT_EQ(texts.count("剖面统计"), 1u);
    // The border holds every text of the table as the fonts show it (here the estimate, a
    // character as wide as it is high, which the longest value needs more than 64 units for).
    const DuraExtents drawn = duraExtents(database());
    ASSERT_FALSE(drawn.border.isEmpty());
    // The point given is the table's upper left corner: the table extends to the right from x =
    // 100 and downwards from y = -200.
    EXPECT_NEAR(drawn.border.minPoint().x, 100, 1e-9);
    EXPECT_NEAR(drawn.border.maxPoint().y, -200, 1e-9);
    EXPECT_GT(drawn.border.maxPoint().x - drawn.border.minPoint().x, 96) << "widened";
    EXPECT_EQ(drawn.texts.size(), 15u);
    for (const AcDbExtents& text : drawn.texts) {
        EXPECT_GE(text.minPoint().x, drawn.border.minPoint().x);
        EXPECT_LE(text.maxPoint().x, drawn.border.maxPoint().x);
        EXPECT_LE(text.maxPoint().y, drawn.border.maxPoint().y);
        EXPECT_GE(text.minPoint().y, drawn.border.minPoint().y);
    }
    // The middle is computed from the border as drawn, so the title has to follow when the table
    // is widened.
    EXPECT_NEAR(texts.at("剖面统计").x, (drawn.border.minPoint().x + drawn.border.maxPoint().x) / 2,
                1e-9)
        << "centred on the table";
    EXPECT_NEAR(texts.at("剖面统计").y, -200 - 2.5, 1e-9);
    EXPECT_EQ(texts.count("剖面长度"), 1u);
    EXPECT_EQ(texts.count("110.000 m"), 1u) << "the section's length";
    EXPECT_EQ(texts.count("高差"), 1u);
}

} // namespace
} // namespace toolstest
