// Picking the section line: every accepted and rejected entity kind, the messages, and the
// lists and the lock on every path.
#include "SectionFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace sectiontest {
namespace {

// Checks what the engine does with a picked section line. A table of entities is picked one by one
// through the scripted prompt, and each must either fill vecPnt with its vertices and plan
// distances or print its refusal. Two helpers plant an earlier acquisition and check what
// survives: a cancel or an empty pick keeps all of it, while a refused entity empties vecPnt but
// keeps the points and layers. The last tests call the engine's steps directly, without a pick.
constexpr std::u16string_view kPrompt = u"\n命令:请选择直线或多段线\n";

struct Vertex {
    AcGePoint3d pt;
    double dist;
};

struct PickCase {
    const char* name;
    // A factory, so that each case creates its entity only when its own drawing is ready to
    // receive it.
    std::function<AcDbEntity*()> make;
    std::u16string pick;          // the answer to the prompt
    std::vector<Vertex> vertices; // expected vecPnt; empty for a rejected pick
    std::u16string message;       // printed after the prompt
};

AcDbEntity* heavyPolyline() {
    auto* pline = new AcDb2dPolyline();
    for (const double x : {0.0, 50.0}) {
        db::Vertex2d vertex;
        vertex.position = AcGePoint3d(x, 0, 0);
        pline->appendVertex(vertex);
    }
    return pline;
}

AcDbEntity* spline() {
    return new AcDbSpline(AcGePoint3dArray{{0, 0, 0}, {25, 10, 0}, {50, 0, 0}});
}

const std::vector<PickCase> kPickCases{
    {"a line: its two ends, the plan length, z kept",
     [] {
         // The plan length is sqrt(30² + 40²) = 50, and the pick is the midpoint.
         return new AcDbLine({0, 0, 5}, {30, 40, 5});
     },
     u"15,20",
     {{{0, 0, 5}, 0}, {{30, 40, 5}, 50}},
     u""},
    {"a polyline: cumulative plan distances, z its elevation",
     [] {
         // The first segment is 5 long (3-4-5 triangle) and the second 6, so the last vertex lies
         // at 5 + 6 = 11.
         return polyline({{0, 0}, {3, 4}, {3, 10}}, 7);
     },
     u"3,7",
     {{{0, 0, 7}, 0}, {{3, 4, 7}, 5}, {{3, 10, 7}, 11}},
     u""},
    {"a closed rectangle: four vertices, the closing edge left out",
     [] {
         // The distances run 40, 40 + 30 = 70 and 70 + 40 = 110; counting the closing edge would
         // add a fifth vertex at 140.
         return polyline({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, 0, {}, true);
     },
     u"20,0",
     {{{0, 0, 0}, 0}, {{40, 0, 0}, 40}, {{40, 30, 0}, 70}, {{0, 30, 0}, 110}},
     u""},
    {"a polyline with an arc segment: read as its chord",
     [] {
         // A bulge of 1 makes the first segment a half circle about 31.4 long, yet the second
         // vertex is expected at the chord's 20. The pick is on the straight second segment.
         return polyline({{0, 0}, {20, 0}, {20, 20}}, 0, {1.0, 0});
     },
     u"20,10",
     {{{0, 0, 0}, 0}, {{20, 0, 0}, 20}, {{20, 20, 0}, 40}},
     u""},
    {"a 2D (heavy) polyline is refused", &heavyPolyline, u"25,0", {}, u"\n命令:不是合适的多段线\n"},
    {"a 3D polyline is refused",
     [] {
         return new AcDb3dPolyline(AcGePoint3dArray{{0, 0, 0}, {50, 0, 5}});
     },
     u"25,0",
     {},
     u"\n命令:请选择直线或多段线\n"},
    {"an arc is refused",
     [] {
         return new AcDbArc({0, 0, 0}, 20, 0, 3.14159);
     },
     u"0,20",
     {},
     u"\n命令:请选择直线或多段线\n"},
    {"a circle is refused",
     [] {
         return new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 20);
     },
     u"20,0",
     {},
     u"\n命令:请选择直线或多段线\n"},
    {"a spline is refused", &spline, u"0,0", {}, u"\n命令:请选择直线或多段线\n"},
};

// A previous acquisition, which a rejected pick or a cancel must leave where it was.
void fillPrevious(CDocData& data) {
    data.vecPnt = {CPntList(0, {-50, -50, 0}, 0), CPntList(1, {-40, -50, 0}, 10)};
    CDataStruct old;
    // The note marks these records, so that expectPrevious can tell them from newly made ones.
    old.strNote = u"old";
    old.dDist = 3;
    data.vecData = {old, old, old};
    data.vecLayer = {u"OLD"};
}

void expectPrevious(const CDocData& data, bool vertices, const char* name) {
    EXPECT_EQ(data.vecPnt.size(), vertices ? 2u : 0u) << name;
    // Stops here on a wrong size, before vecData[0] is read from a list that may be empty. It
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(data.vecData.size(), 3u) << name;
    EXPECT_EQ(data.vecData[0].strNote, u"old") << name;
    EXPECT_EQ(data.vecLayer, std::vector<std::u16string>{u"OLD"}) << name;
}

using SectionLine = SectionTest;

TEST_F(SectionLine, EachEntityKindIsTakenOrRefusedWithItsMessage) {
    for (const PickCase& c : kPickCases) {
        // A fresh drawing keeps earlier entities away from the pick: the rectangle and the circle,
        // for example, are both picked at (20, 0).
        newDrawing();
        append(c.make());
        fillPrevious(data());
        answer(c.pick);
        takePrinted();
        engine.GetSectionLine();

        EXPECT_EQ(takePrinted(), std::u16string(kPrompt) + c.message) << c.name;
        // The single entry also proves that exactly one prompt was answered.
        EXPECT_EQ(lockedAtPrompt, std::vector<bool>{true}) << c.name << ": picked under the lock";
        expectClean(c.name);
        const std::vector<CPntList>& vecPnt = data().vecPnt;
        if (c.vertices.empty()) {
            expectPrevious(data(), false, c.name);
            continue;
        }
        ASSERT_EQ(vecPnt.size(), c.vertices.size()) << c.name;
        for (std::size_t i = 0; i < vecPnt.size(); ++i) {
            EXPECT_EQ(vecPnt[i].nIndex, static_cast<int>(i)) << c.name;
            EXPECT_TRUE(vecPnt[i].pt.isEqualTo(c.vertices[i].pt)) << c.name << ", vertex " << i;
            EXPECT_DOUBLE_EQ(vecPnt[i].dDist, c.vertices[i].dist) << c.name << ", vertex " << i;
        }
        // The drawing holds nothing but the section line. Two vertices are expected to end with no
        // records, three or more with one for each vertex, so the rectangle gives 4.
        EXPECT_EQ(data().vecData.size(), c.vertices.size() > 2 ? c.vertices.size() : 0u)
            << c.name << ": the engine ran on the new line and replaced the old points";
    }
}

// Cancel, an empty pick and Enter leave every list as it was.
TEST_F(SectionLine, CancellingOrPickingNothingChangesNoList) {
    struct Case {
        const char* name;
        std::u16string answer;
        std::u16string message;
    };
    const std::vector<Case> cases{
        {"Escape", u"*CANCEL*", u"\n命令:用户取消\n "},
        {"a pick in empty space", u"80,80", u"\n命令:没选任何线段!!\n"},
        {"Enter", u"", u"\n命令:没选任何线段!!\n"},
    };
    newDrawing();
    // One drawing serves all the cases, as none of them changes it; (80, 80) is inside the window
    // but well away from this line.
    append(new AcDbLine({0, 0, 0}, {50, 0, 0}));
    for (const Case& c : cases) {
        fillPrevious(data());
        // The newline makes Enter a blank line of the script; a script with no line left would
        // cancel the prompt instead.
        answer(c.answer + u"\n");
        takePrinted();
        engine.GetSectionLine();
        EXPECT_EQ(takePrinted(), std::u16string(kPrompt) + c.message) << c.name;
        expectPrevious(data(), true, c.name);
        expectClean(c.name);
    }
}

// Polylines that cannot be picked (too few vertices) and a failed open reach the vertex list
// builder directly.
TEST_F(SectionLine, TooFewVerticesAndNoEntityAreRefused) {
    newDrawing();
    struct Case {
        const char* name;
        // Owned by the case, because these entities are never appended to a drawing.
        std::unique_ptr<AcDbEntity> entity;
        std::u16string message;
        bool vecPntKept;
    };
    std::vector<Case> cases;
    cases.push_back({"no vertex", std::unique_ptr<AcDbEntity>(new AcDbPolyline()),
                     u"\n命令:未拾取到数据\n", false});
    cases.push_back({"one vertex", std::unique_ptr<AcDbEntity>(polyline({{1, 1}})),
                     u"\n命令:未拾取到数据\n", false});
    cases.push_back({"opening failed", nullptr, u"\n命令:某处有错误出现\n", true});
    for (const Case& c : cases) {
        fillPrevious(data());
        takePrinted();
        engine.BuildVertexList(c.entity.get());
        EXPECT_EQ(takePrinted(), c.message) << c.name;
        expectPrevious(data(), c.vecPntKept, c.name);
    }
}

// After a refused pick the engine finds no vertices and keeps the previous points, so that the
// data tab shows them again.
TEST_F(SectionLine, TheEngineKeepsThePreviousPointsWhenThereAreNoVertices) {
    newDrawing();
    fillPrevious(data());
    // Emptying vecPnt by hand gives the state a refused pick leaves; both engine steps must then
    // leave vecData and vecLayer alone.
    data().vecPnt.clear();
    engine.IntersectSection(ads_name());
    engine.FinishPointList();
    expectPrevious(data(), false, "no vertices");
}

} // namespace
} // namespace sectiontest
