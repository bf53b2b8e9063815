// kzpcheck on drawings: the fixture drawings with one fault each found on the right row, the
// sample drawing and real terrain giving no findings, nothing changed, and the zoom to a row.
#include "ToolsFixture.h"
#include "plugin/frame/DocumentLock.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace toolstest {
namespace {

// The list numbers the findings printed name ("No.6：...").
std::set<int> findingRows(const std::string& printed) {
    std::set<int> rows;
    const std::regex finding("\nNo\\.([0-9]+)：");
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), finding);
         it != std::sregex_iterator(); ++it) {
        rows.insert(std::stoi((*it)[1]));
    }
    return rows;
}

// Every field of every record, to show that nothing changed.
std::string fields(const std::vector<CDataStruct>& points) {
    std::ostringstream text;
    text.precision(17);
    for (const CDataStruct& p : points) {
        text << p.nIndex << ' ' << p.pt.x << ' ' << p.pt.y << ' ' << p.pt.z << ' ' << p.dHigh << ' '
             << p.dDist << ' ' << p.bDelete << ' ' << narrow(p.strNote) << ' ' << p.bMark << ' '
             << narrow(p.strLayer) << ' ' << p.nType << '\n';
    }
    return text.str();
}

std::size_t entityCount(AcDbDatabase* database) {
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return 0;
    }
    const std::size_t count = model->entityIds().size();
    model->close();
    return count;
}

class CheckCommandTest : public ToolsTest {
protected:
    // Runs kzpcheck, answering its question with the lines; what it printed.
    std::string check(std::u16string_view lines = u"") {
        takePrinted();
        EXPECT_EQ(run(u"kzpcheck", lines), ap::CommandResult::Done);
        return narrow(takePrinted());
    }

    void erase(AcDbObjectId id) {
        const DocumentLock lock;
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
        entity->erase();
        entity->close();
    }

    // The engine's acquisition of the line as the series makes it: the vertices of the entity,
    // then the intersection pass and the point list.
    void acquireEntity(AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
        engine.BuildVertexList(entity);
        entity->close();
        ads_name name;
        ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
        engine.IntersectSection(name);
        engine.FinishPointList();
    }
};

TEST_F(CheckCommandTest, EachFixtureFaultIsFoundOnItsRow) {
    struct Case {
        const char* drawing;
        std::set<int> rows;
        const char* says;
    };
    const Case cases[] = {
        {"check_clean.dxf", {}, "未发现问题"},
        {"check_zero.dxf", {6}, "高程为0"},
        {"check_missing.dxf", {6}, "超过等高距1"},
        {"check_mistyped.dxf", {6}, "高程150与图层DGX的其他等高线不相邻"},
        {"check_crossed_twice.dxf", {7}, "孤立尖点"},
        {"check_overlap.dxf", {6}, "不同高程的等高线在同一位置重合（高程105、106）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        ASSERT_NE(openDrawing(fixtureDrawing(c.drawing)), nullptr);
        acquireAt({5, 0});
        ASSERT_GE(data().vecData.size(), 10u);
        const std::string before = fields(data().vecData);
        const std::size_t entities = entityCount(database());

        const std::string printed = check();
        EXPECT_EQ(findingRows(printed), c.rows) << printed;
        EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
        EXPECT_EQ(fields(data().vecData), before) << "the checks change nothing";
        EXPECT_EQ(entityCount(database()), entities);
    }
}

TEST_F(CheckCommandTest, AFindingIsZoomedToByItsNumber) {
    ASSERT_NE(openDrawing(fixtureDrawing("check_zero.dxf")), nullptr);
    acquireAt({5, 0});
    const std::string printed = check(u"6\n99\nabc\n");
    EXPECT_NE(printed.find("没有这个点号。"), std::string::npos) << printed;
    resbuf centre;
    acedGetVar(u"VIEWCTR", centre);
    EXPECT_NEAR(centre.resval.rpoint.x, 50, 1e-9) << "No 6 stands at x = 50";
    EXPECT_NEAR(centre.resval.rpoint.y, 0, 1e-9);
    resbuf size;
    acedGetVar(u"VIEWSIZE", size);
    // The window holds its neighbours (No 5 and 7, 10 either side), whatever the screen's aspect.
    EXPECT_GE(size.resval.rreal, 1.4 * 20 - 1e-9);
    EXPECT_LE(size.resval.rreal, 2 * 1.4 * 20);
}

TEST_F(CheckCommandTest, TheSampleDrawingGivesNoFindings) {
    ASSERT_NE(openDrawing(sampleDrawing()), nullptr);
    acquireAt({1757229, 5917438});
    ASSERT_EQ(data().vecData.size(), 234u);
    const std::string printed = check();
    EXPECT_TRUE(findingRows(printed).empty()) << printed;
    EXPECT_NE(printed.find("234 个点，未发现问题"), std::string::npos) << printed;
}

// The five reference sections over real terrain (the volcano's DEM traced by GDAL) in the three
// forms of the terrain data. The fifth runs off the grid and crosses the frame around it
// (elevation 0): found, and gone once the data tab's filter hides the frame's layer.
TEST_F(CheckCommandTest, RealTerrainGivesNoFindings) {
    std::map<std::string, std::vector<AcGePoint2d>> sections;
    std::ifstream in(sharedFile("data/terrain/reference/sections.csv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string name, vertex, x, y;
        std::getline(row, name, ',');
        std::getline(row, vertex, ',');
        std::getline(row, x, ',');
        std::getline(row, y, ',');
        sections[name].push_back({std::stod(x), std::stod(y)});
    }
    ASSERT_EQ(sections.size(), 5u);
    for (const char* drawing : {"volcano_1m.dxf", "volcano_1m_ogr.dxf", "volcano_1m_mixed.dxf"}) {
        ASSERT_NE(openDrawing(sharedFile(std::string("data/terrain/") + drawing)), nullptr);
        for (const auto& [name, vertices] : sections) {
            SCOPED_TRACE(std::string(drawing) + " " + name);
            const AcDbObjectId section = append(polyline(vertices), u"SECTION");
            acquireEntity(section);
            erase(section); // a section line of its own is no contour of the next
            ASSERT_GT(data().vecData.size(), 20u);
            std::string printed = check();
            if (name == "S5" && std::string(drawing) != "volcano_1m_ogr.dxf") {
                std::set<int> frame;
                for (CDataStruct& point : data().vecData) {
                    if (point.strLayer == u"FRAME") {
                        frame.insert(point.nIndex + 1);
                        point.nType = kFiltered;
                    }
                }
                EXPECT_EQ(frame.size(), 2u);
                EXPECT_EQ(findingRows(printed), frame) << printed;
                printed = check();
            }
            EXPECT_TRUE(findingRows(printed).empty()) << printed;
            EXPECT_NE(printed.find("未发现问题"), std::string::npos) << printed;
        }
    }
}

} // namespace
} // namespace toolstest
