// The drawing tab's handlers as a user drives them: typed values (rules S and T), clicks, the
// enable rules, the frame range in both variants and the range label, each checked in the
// document's record and in the controls; then "生成剖面" with its drag.
#include "PaletteFixture.h"
#include "host/api/db.h"
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/resources/ResourceIds.h"

#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <vector>

namespace palettetest {
namespace {

// The rows fill the fields by position, so one that expects a message must also give enabled, if
// only as {}. The stages run in the order of the fields: prepare, lines, check, then the controls.
struct DrawCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The document before the tab comes to the front (and loads it).
    std::function<void(CDocData&)> prepare;
    // What the user does on the tab.
    std::vector<std::u16string> lines;
    // The record afterwards.
    std::function<void(const CDocData&)> check;
    // The texts the boxes and the label show afterwards.
    std::vector<std::pair<int, const char*>> texts;
    // Controls and whether they are enabled afterwards.
    std::vector<std::pair<int, bool>> enabled = {};
    // Messages shown (the platform's message box).
    std::size_t messages = 0;
};

// Leaves the record as it is. A row needs some function here, because calling an empty
// std::function throws.
void noPoints(CDocData&) {}

// Points from 12.4 to 97.3 m, and with dHigh values that must not count: a deleted point, a
// point hidden by the filter and a turning point.
void sectionPoints(CDocData& data) {
    // The values at index 1, 3 and 5 (150, -20 and 300) all lie outside 12.4 to 97.3, so counting
    // any of them by mistake would change the maximum or the minimum.
    const double heights[] = {12.4, 150, 40, -20, 97.3, 300, 50};
    const Adesk::Int32 types[] = {kEndpoint, kContour, kContour, kFiltered,
                                  kContour,  kTurning, kEndpoint};
    for (int i = 0; i < 7; ++i) {
        CDataStruct point;
        point.nIndex = i;
        point.dDist = i * 10.0;
        point.pt = AcGePoint3d(i * 10.0, 0, 0);
        point.dHigh = heights[i];
        point.nType = types[i];
        // Index 1 has an ordinary type, so this mark alone keeps its 150 out of the range.
        point.bDelete = i == 1 ? 1 : 0;
        data.vecData.push_back(point);
    }
}

void summitAt100(CDocData& data) {
    sectionPoints(data);
    // Index 4 is the 97.3 point, so this relies on the order in sectionPoints(). The maximum now
    // lies on a multiple of 5, and the top must be 105 and not 100.
    data.vecData[4].dHigh = 100;
}

class DrawTab : public PaletteTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawTab, StoresEachCheckedValueAndShowsIt) {
    const DrawCase& row = GetParam();
    vexa();
    // Must come after vexa(), whose first run fills the record from the registry, and before the
    // tab command, which loads the record into the controls.
    row.prepare(docData());
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    for (const std::u16string& line : row.lines) {
        ASSERT_TRUE(ui(line));
    }
    row.check(docData());
    for (const auto& [id, expected] : row.texts) {
        EXPECT_EQ(utf8(text(id)), expected) << "control " << id;
    }
    for (const auto& [id, expected] : row.enabled) {
        QWidget* widget = control<QWidget>(id);
        // Stops the test before a missing control is used through a null pointer.
        ASSERT_NE(widget, nullptr) << id;
        EXPECT_EQ(widget->isEnabled(), expected) << "control " << id;
    }
    // Rows that give no count expect 0. This tells a value replaced by its default from one that
    // was refused: both "0" and "12a" leave 500 in the box, but only "12a" brings a message.
    EXPECT_EQ(dialogs_.messages().size(), row.messages);
    for (const auto& message : dialogs_.messages()) {
        EXPECT_EQ(utf8(message.text), "请输入一个数字。");
    }
}

// The numbers in the lines are control ids, the same controls the rows check by name: typing into
// 116, for instance, is checked as IDC_X_SCALE. The limits are tested on both sides, such as
// 1000000 and 1000001 for a scale.
const DrawCase kCases[] = {
    {"ScaleZeroBecomesTheDefault",
     noPoints,
     {u"-UI CHECK 114 OFF", u"-UI TYPE 116 0"},
     [](const CDocData& d) {
         // The equal-scales box is unticked first, which also enables the vertical scale.
         EXPECT_EQ(d.XScale, 500);
         EXPECT_EQ(d.bXYEqual, 0);
     },
     {{IDC_X_SCALE, "500"}},
     {{IDC_Y_SCALE, true}}},
    {"NegativeScaleBecomesTheDefault",
     noPoints,
     {u"-UI TYPE 116 -200"},
     [](const CDocData& d) { EXPECT_EQ(d.XScale, 500); },
     {{IDC_X_SCALE, "500"}}},
    {"AMillionIsAccepted",
     noPoints,
     {u"-UI TYPE 115 1000000"},
     [](const CDocData& d) { EXPECT_EQ(d.XYScale, 1000000); },
     {{IDC_XY_SCALE, "1000000"}}},
    {"AboveAMillionBecomesTheDefault",
     noPoints,
     {u"-UI TYPE 116 1000001", u"-UI TYPE 115 1000001"},
     [](const CDocData& d) {
         // Just one above the limit is enough to fall back, and each box has its own default: 500
         // for the horizontal scale, 1000 for the common one.
         EXPECT_EQ(d.XScale, 500);
         EXPECT_EQ(d.XYScale, 1000);
     },
     {{IDC_X_SCALE, "500"}, {IDC_XY_SCALE, "1000"}}},
    {"EqualScalesFollowTheHorizontalScale",
     noPoints,
     {u"-UI TYPE 116 2000"},
     [](const CDocData& d) {
         // Equal scales are on from the start, so one typed value is stored in both fields and the
         // vertical box stays disabled.
         EXPECT_EQ(d.XScale, 2000);
         EXPECT_EQ(d.YScale, 2000);
     },
     {{IDC_X_SCALE, "2000"}, {IDC_Y_SCALE, "2000"}},
     {{IDC_Y_SCALE, false}}},
    {"TickingEqualScalesCopiesTheHorizontalScale",
     noPoints,
     {u"-UI CHECK 114 OFF", u"-UI TYPE 116 3000", u"-UI TYPE 117 0", u"-UI CHECK 114 ON"},
     [](const CDocData& d) {
         EXPECT_EQ(d.bXYEqual, 1);
         // The vertical box was given 0 before the tick, so 3000 can only have been copied from
         // the horizontal scale.
         EXPECT_EQ(d.YScale, 3000);
     },
     {{IDC_Y_SCALE, "3000"}},
     {{IDC_Y_SCALE, false}}},
    {"AVerticalScaleOfItsOwn",
     noPoints,
     {u"-UI CHECK 114 OFF", u"-UI TYPE 116 3000", u"-UI TYPE 117 250"},
     [](const CDocData& d) {
         EXPECT_EQ(d.XScale, 3000);
         EXPECT_EQ(d.YScale, 250);
     },
     {{IDC_Y_SCALE, "250"}}},
    {"IntervalOfAHundredIsAccepted",
     noPoints,
     {u"-UI CHECK 121 ON", u"-UI TYPE 120 100"},
     [](const CDocData& d) { EXPECT_EQ(d.txtY, 100); },
     {{IDC_TXT_Y, "100"}}},
    {"IntervalsAboveAHundredOrZeroBecomeFive",
     noPoints,
     {u"-UI CHECK 118 ON", u"-UI TYPE 119 100.5", u"-UI TYPE 120 0"},
     [](const CDocData& d) {
         EXPECT_EQ(d.bXScale, 1);
         // 100.5 is just over the limit of 100, and 0 is no usable step; both end as 5.
         EXPECT_EQ(d.txtX, 5);
         EXPECT_EQ(d.txtY, 5);
     },
     {{IDC_TXT_X, "5"}, {IDC_TXT_Y, "5"}},
     {{IDC_TXT_X, true}}},
    {"TheRangeOnLoadIsVariantA",
     sectionPoints,
     {},
     [](const CDocData& d) {
         // On load the maximum goes up to the next multiple of 5 and the minimum down to one: 97.3
         // gives 100 and 12.4 gives 10. The label shows the difference of the points, 97.3 - 12.4
         // = 84.9, and not that of the frame.
         EXPECT_EQ(d.dMaxHigh, 97.3);
         EXPECT_EQ(d.dMinHigh, 12.4);
         EXPECT_EQ(d.dFrameTop, 100);
         EXPECT_EQ(d.dFrameBottom, 10);
     },
     {{IDC_FRAME_TOP, "100"},
      {IDC_FRAME_BOTTOM, "10"},
      {IDC_RANGE_LABEL, "最高点:97.3m，最低点:12.4m，高差:84.9m"}},
     {{IDC_FRAME_TOP, false}, {IDC_FRAME_BOTTOM, false}, {IDC_TXT_X, false}}},
    {"LeavingTheElevationIntervalGivesVariantB",
     sectionPoints,
     {u"-UI TYPE 120 5"},
     [](const CDocData& d) {
         EXPECT_EQ(d.dFrameTop, 100);
         // Leaving the interval box computes the range again, and the bottom is now one step lower
         // than on load: 12.4 goes down to 10 and then to 5. The top stays at 100.
         EXPECT_EQ(d.dFrameBottom, 5);
     },
     {{IDC_FRAME_TOP, "100"}, {IDC_FRAME_BOTTOM, "5"}}},
    {"AMaximumOnAMultipleGetsOneIntervalMore",
     summitAt100,
     {},
     [](const CDocData& d) { EXPECT_EQ(d.dFrameTop, 105); },
     {{IDC_FRAME_TOP, "105"}}},
    {"AnEmptyListKeepsTheDefaultRange",
     noPoints,
     {},
     [](const CDocData& d) {
         // Without points the record's own 10 and 0 are used. 10 is already a multiple of 5, so
         // the top gets one step more, 15, while the bottom stays at 0.
         EXPECT_EQ(d.dMaxHigh, 10);
         EXPECT_EQ(d.dMinHigh, 0);
         EXPECT_EQ(d.dFrameTop, 15);
         EXPECT_EQ(d.dFrameBottom, 0);
     },
     {{IDC_RANGE_LABEL, "最高点:10.0m，最低点:0.0m，高差:10.0m"},
      {IDC_FRAME_TOP, "15"},
      {IDC_FRAME_BOTTOM, "0"}}},
    {"TheFrameRangeByHandIsTakenAsTyped",
     sectionPoints,
     {u"-UI CHECK 121 ON", u"-UI TYPE 122 -50", u"-UI TYPE 123 300", u"-UI TYPE 120 10"},
     [](const CDocData& d) {
         EXPECT_EQ(d.bFrameRange, 1);
         // The top may lie below the bottom: -50 and 300 are neither swapped nor refused. The
         // interval is typed last because leaving that box computes the range when it is not set
         // by hand; here it must leave both values alone.
         EXPECT_EQ(d.dFrameTop, -50);
         EXPECT_EQ(d.dFrameBottom, 300);
         EXPECT_EQ(d.txtY, 10);
     },
     {{IDC_FRAME_TOP, "-50"}, {IDC_FRAME_BOTTOM, "300"}},
     {{IDC_FRAME_TOP, true}, {IDC_FRAME_BOTTOM, true}}},
    {"TheTitleAndTheOptions",
     noPoints,
     {u"-UI TYPE 124 I-I 剖面", u"-UI RADIO 126", u"-UI CHECK 127 ON", u"-UI CHECK 128 OFF",
      u"-UI CHECK 129 ON"},
     [](const CDocData& d) {
         // The text of a TYPE line runs to its end, so the space belongs to the title.
         EXPECT_EQ(d.strPmName, u"I-I 剖面");
         // The second radio button stores 1. The next row starts from 1 and checks that the first
         // button stores 0.
         EXPECT_EQ(d.bLineType, 1);
         EXPECT_EQ(d.bReverse, 1);
         EXPECT_EQ(d.bDistAndHigh, 0);
         EXPECT_EQ(d.bDirection, 1);
     },
     {{IDC_PM_NAME, "I-I 剖面"}}},
    {"TheFirstRadioButtonAgain",
     [](CDocData& d) { d.bLineType = 1; },
     {u"-UI RADIO 125"},
     [](const CDocData& d) { EXPECT_EQ(d.bLineType, 0); },
     {}},
    {"TextThatIsNoNumberIsRefusedWithTheStandardMessage",
     noPoints,
     {u"-UI CHECK 114 OFF", u"-UI TYPE 116 12a"},
     [](const CDocData& d) { EXPECT_EQ(d.XScale, 500); },
     {{IDC_X_SCALE, "500"}},
     {},
     1},
};

INSTANTIATE_TEST_SUITE_P(Handlers, DrawTab, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) {
                             return info.param.name;
                         });

// With the range set by hand, the boxes show each document's own range when it becomes active
// or the tab comes to the front.
TEST_F(PaletteTest, AFrameRangeByHandShowsEachDocumentsOwnRange) {
    vexa();
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    ASSERT_TRUE(ui(u"-UI CHECK 121 ON"));
    ASSERT_TRUE(ui(u"-UI TYPE 122 250"));
    AcApDocument* first = documents().curDocument();
    AcApDocument* second = documents().newDocument();
    // Without this mark, loading the tab would compute the range and replace the 999 written
    // below.
    docData().bFrameRange = 1;
    docData().dFrameTop = 999;
    // The record was changed behind the tab's back, so the tab is left and brought to the front
    // again to load it.
    ASSERT_TRUE(ui(u"-UI TAB 102 0"));
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    EXPECT_EQ(text(IDC_FRAME_TOP), QStringLiteral("999"));
    // No tab command this time: activating the drawing must be enough to reload the boxes.
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    EXPECT_EQ(text(IDC_FRAME_TOP), QStringLiteral("250"));
    // Leaves a box after the switch. The value must go to the first drawing's record, and the top
    // of 250 stored earlier must survive it.
    ASSERT_TRUE(ui(u"-UI TYPE 123 -5"));
    EXPECT_EQ(g_DocData.docData(first).dFrameTop, 250);
    EXPECT_EQ(g_DocData.docData(first).dFrameBottom, -5);
    EXPECT_EQ(g_DocData.docData(second).dFrameTop, 999) << "leaving a box stores nothing there";
}

// "生成剖面" draws the document's profile and hands it to the drag; in the window the drag
// follows the mouse until a click, here the test's source gives the point. The last edit is
// stored first: the click takes the focus from the title box.
TEST_F(PaletteTest, GenerateDrawsTheProfileAtThePointTheDragGives) {
    vexa();
    sectionPoints(docData());
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    // KEYS adds the B to the default title and leaves the focus in the box, so the title is not
    // yet stored when the button is clicked.
    ASSERT_TRUE(ui(u"-UI KEYS 124 B"));
    ed::ProgrammedSource source;
    // One point is enough, because the command is expected to ask just once.
    source.pushPoint(AcGePoint3d(1000, 2000, 0));
    ed::InputSource* previous = app_.editor().inputSource();
    app_.editor().setInputSource(&source);
    const bool clicked = ui(u"-UI CLICK 131");
    // The old source is put back before the result is checked. A failing ASSERT leaves the
    // function at once, and the editor would keep a pointer to the local source.
    app_.editor().setInputSource(previous);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(docData().strPmName, u"剖面图B");
    ASSERT_EQ(source.asked().size(), 1u);
    EXPECT_EQ(utf8(source.asked().front().prompt), "\n选择插入点:");

    bool titleFound = false;
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model,
                             acdbHostApplicationServices()->workingDatabase()->modelSpaceId(),
                             AcDb::kForRead),
              Acad::eOk);
    for (const AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        // Entities that do not open, such as erased ones, are passed over.
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (const AcDbText* title = AcDbText::cast(entity);
            title != nullptr && title->textString() == u"剖面图B") {
            titleFound = true;
            // The point given has y = 2000 and the title stands above the frame, so a title that
            // was not moved along with the profile would be found lower.
            EXPECT_GT(title->alignmentPoint().y, 2000);
        }
        // Each opened object has to be closed again, or later opens for writing would fail.
        entity->close();
    }
    model->close();
    EXPECT_TRUE(titleFound) << "the title is drawn above the frame, moved to the point";
}

// In the window the profile follows the cursor while the drag waits; Escape ends it and erases
// what was drawn.
TEST_F(PaletteTest, EscapeDuringTheDragInTheWindowErasesTheProfile) {
    vexa();
    sectionPoints(docData());
    ASSERT_TRUE(ui(u"-UI TAB 102 1"));
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // Counts the entities that can be opened. Erased ones cannot, so the count falls back once the
    // profile is erased. If the model space does not open, the result is 0 each time and the check
    // that the count rises fails.
    const auto entities = [database] {
        AcDbBlockTableRecord* model = nullptr;
        if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
            return std::size_t{0};
        }
        std::size_t count = 0;
        for (const AcDbObjectId id : model->entityIds()) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
                ++count;
                entity->close();
            }
        }
        model->close();
        return count;
    };
    const std::size_t before = entities();
    bool dragged = false;
    std::size_t during = 0;
    // Has to be set up before the click, which does not return until the drag ends. The timer
    // fires in the event loop that runs while the drag waits, so the locals captured by reference
    // are still alive.
    QTimer::singleShot(0, [&] {
        const ed::InputRequest* waiting = gui_.input().waitingRequest();
        // A waiting request alone is not enough: it must carry a drag, which a plain question for
        // a point would not.
        dragged = waiting != nullptr && waiting->drag != nullptr;
        // Counted before the answer, since the cancel erases the profile.
        during = entities();
        // Takes the place of the Escape key. Without an answer the click below would go on
        // waiting.
        gui_.input().answer(ed::Cancelled{});
    });
    ASSERT_TRUE(ui(u"-UI CLICK 131"));
    EXPECT_TRUE(dragged) << "the drag waits for the cursor";
    EXPECT_GT(during, before) << "the profile is drawn while it is dragged";
    EXPECT_EQ(entities(), before);
}

} // namespace
} // namespace palettetest
