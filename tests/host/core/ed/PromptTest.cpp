// Prompts: acedEntSel picks the nearest drawn entity within the pick box; acedGetPoint reads
// points with and without z; options and keywords; cancel and Enter.
#include "EdFixture.h"

#include <functional>
#include <numbers>

namespace {

using edtest::EdTest;

// Drives the editor's prompts with answers queued in the fixture's source, then checks the status,
// the value and the captured command line. Entity picks run against two lines so close together
// that hundredths of a unit decide which is picked, or whether one is. Answers have to be queued
// before the call, since a source with nothing left cancels; a refused answer makes the request
// ask again and take the next. The last test stands outside the fixture, because the fixture
// installs an editor.
class PromptTest : public EdTest {
public:
    // Two horizontal lines 0.05 apart; the view is 9 units high on 900 pixels, so the pick box
    // of 3 pixels reaches 0.03 either side of the cursor.
    void SetUp() override {
        zoom(5, 0, 16, 9);
        lower = append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
        upper = append(new AcDbLine({0, 0.05, 0}, {10, 0.05, 0}));
    }

    AcDbObjectId lower;
    AcDbObjectId upper;
};

struct EntSelCase {
    const char* name;
    ed::InputEvent answer;
    int status;
    // Which line is picked: 0 none, 1 the lower, 2 the upper.
    int picked;
    // Changes the drawing, the view or a variable after SetUp and before the pick; the empty
    // default lets a row leave it out.
    std::function<void(PromptTest&)> prepare = [](PromptTest&) {
    };
};

std::ostream& operator<<(std::ostream& out, const EntSelCase& c) {
    return out << c.name;
}

// PromptTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EntSelTable : public PromptTest, public ::testing::WithParamInterface<EntSelCase> {};

TEST_P(EntSelTable, PicksTheNearestDrawnEntityWithinThePickBox) {
    const EntSelCase& c = GetParam();
    c.prepare(*this);
    source.push(c.answer);
    ads_name entity;
    // Starts at a point that no row picks, so an output left unwritten cannot pass for the pick
    // point.
    AcGePoint3d point(-1, -1, -1);
    ASSERT_EQ(acedInitGet(0, nullptr), RTNORM);
    EXPECT_EQ(acedEntSel(u"\nSelect:", entity, point), c.status);
    if (c.picked != 0) {
        EXPECT_EQ(entity.objectId(), c.picked == 1 ? lower : upper);
        // The typed row holds text and not a point, so it skips this comparison. Only x and y are
        // compared.
        if (const auto* picked = std::get_if<ed::PointPicked>(&c.answer)) {
            EXPECT_EQ(point.convert2d(), picked->point.convert2d()) << "the pick point as given";
        }
    }
    // The prompt appears once even when nothing is hit: a miss ends the request with RTERROR and
    // does not ask again.
    EXPECT_EQ(commandLine.text(), u"\nSelect:");
    edtest::expectNothingLeft(editor, "after the pick");
}

// Distances decide the rows. At y = 0.02 the lower line is 0.02 away and the upper 0.03; at y =
// 0.03 it is the other way round. At x = 10.04 both lines end 0.04 short of the cursor, outside
// the reach of 0.03.
const EntSelCase kEntSelCases[] = {
    {"NearerToTheLower", ed::PointPicked{{5, 0.02, 0}}, RTNORM, 1},
    {"NearerToTheUpper", ed::PointPicked{{5, 0.03, 0}}, RTNORM, 2},
    {"TypedPoint", ed::TextTyped{u"5,0.04"}, RTNORM, 2},
    {"NothingWithinThePickBox", ed::PointPicked{{5, 0.5, 0}}, RTERROR, 0},
    {"BeyondTheEndOfBoth", ed::PointPicked{{10.04, 0.02, 0}}, RTERROR, 0},
    {"Cancelled", ed::Cancelled{}, RTCAN, 0},
    {"EnterPicksNothing", ed::EnterPressed{}, RTERROR, 0},
    {"PickBoxFollowsTheView", ed::PointPicked{{5, 2, 0}}, RTNORM, 2,
     [](PromptTest& t) {
         // Now 900 units on 900 pixels, so 3 pixels reach 3 units: the upper line is 1.95 away and
         // the lower 2.
         t.zoom(5, 0, 1600, 900);
     }},
    {"PickBoxFollowsPICKBOX", ed::PointPicked{{5, 0.1, 0}}, RTNORM, 2,
     [](PromptTest&) {
         resbuf value;
         value.restype = RTSHORT;
         // Ten pixels of 0.01 reach 0.1; the upper line is 0.05 away and so nearer than the lower
         // at 0.1.
         value.resval.rint = 10;
         ASSERT_EQ(acedSetVar(u"PICKBOX", value), RTNORM);
     }},
    {"OutsideThePickBoxOfAnUntwistedView", ed::PointPicked{{5, -0.035, 0}}, RTERROR, 0},
    // Twisted by 45 degrees the square pick box reaches a horizontal line with its corner,
    // sqrt(2) times as far.
    {"PickBoxTurnsWithTheView", ed::PointPicked{{5, -0.035, 0}}, RTNORM, 1,
     [](PromptTest& t) {
         t.viewport().twist = std::numbers::pi / 4;
     }},
    {"EntityOnALayerOffIsPassedOver", ed::PointPicked{{5, 0.02, 0}}, RTNORM, 2,
     [](PromptTest& t) {
         AcDbEntity* entity = nullptr;
         ASSERT_EQ(acdbOpenAcDbEntity(entity, t.lower, AcDb::kForWrite), Acad::eOk);
         // The lower line is the nearer one at 0.02, but with its layer off the pick goes to the
         // upper at 0.03.
         entity->setLayer(t.addLayer(u"OFF", true));
         entity->close();
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntSelTable, ::testing::ValuesIn(kEntSelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, EqualDistancesPickTheEntityDrawnLast) {
    // Lies exactly on the lower line, so both are 0.01 from the cursor and only the drawing order
    // can decide; the upper line, 0.04 away, is out of reach.
    const AcDbObjectId onTop = append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    source.pushPoint({5, 0.01, 0});
    ads_name entity;
    AcGePoint3d point;
    ASSERT_EQ(acedEntSel(u"", entity, point), RTNORM);
    EXPECT_EQ(entity.objectId(), onTop);
}

struct PointCase {
    const char* name;
    ed::InputEvent answer;
    AcGePoint3d expected;
};

std::ostream& operator<<(std::ostream& out, const PointCase& c) {
    return out << c.name;
}

class GetPointTable : public PromptTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(GetPointTable, APointWithoutZTakesTheElevation) {
    resbuf elevation;
    elevation.restype = RTREAL;
    // Not zero, so a z taken from the elevation differs from a z merely left at its default.
    elevation.resval.rreal = 7.5;
    ASSERT_EQ(acedSetVar(u"ELEVATION", elevation), RTNORM);
    source.push(GetParam().answer);
    AcGePoint3d point;
    ASSERT_EQ(acedGetPoint(nullptr, u"Point:", point), RTNORM);
    EXPECT_EQ(point, GetParam().expected);
}

// The z of 99 picked in the view gives way to the elevation 7.5, while the 12.5 picked on an
// entity is kept. Typed text may have blanks around its numbers, and -1.5e1 reads as -15.
const PointCase kPointCases[] = {
    {"TypedWithZ", ed::TextTyped{u"1,2,3"}, {1, 2, 3}},
    {"TypedWithoutZ", ed::TextTyped{u"1,2"}, {1, 2, 7.5}},
    {"TypedWithBlanksAndExponents", ed::TextTyped{u" -1.5e1 , +2 "}, {-15, 2, 7.5}},
    {"PickedInTheView", ed::PointPicked{{4, 5, 99}, false}, {4, 5, 7.5}},
    {"PickedOnAnEntity", ed::PointPicked{{4, 5, 12.5}, true}, {4, 5, 12.5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GetPointTable, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, TheBasePointReachesTheSourceForItsRubberBand) {
    source.pushText(u"1,1");
    source.pushText(u"2,2");
    AcGePoint3d first;
    AcGePoint3d second;
    ASSERT_EQ(acedGetPoint(nullptr, u"选择起点:\n", first), RTNORM);
    ASSERT_EQ(acedGetPoint(&first, u" 选择终点:\n", second), RTNORM);
    // The source records its requests in order, so index 0 is the call without a base point and
    // index 1 the call given the first point.
    ASSERT_EQ(source.asked().size(), 2u);
    EXPECT_FALSE(source.asked()[0].basePoint.has_value());
    EXPECT_EQ(source.asked()[1].basePoint, std::optional<AcGePoint3d>(first));
    EXPECT_EQ(commandLine.text(), u"选择起点:\n 选择终点:\n");
}

TEST_F(PromptTest, WrongTextAsksAgainAndEnterAndEscapeEndTheRequest) {
    // Four coordinates and a word that is no keyword are each refused with a message and a
    // repeated prompt, so P: appears three times before 3,4 is accepted.
    source.pushText(u"1,2,3,4");
    source.pushText(u"abc");
    source.pushText(u"3,4");
    AcGePoint3d point;
    ASSERT_EQ(acedGetPoint(nullptr, u"P:", point), RTNORM);
    EXPECT_EQ(point, AcGePoint3d(3, 4, 0));
    EXPECT_EQ(commandLine.text(), u"P:\nPoint or option keyword required.\nP:"
                                  u"\nPoint or option keyword required.\nP:");

    source.push(ed::EnterPressed{});
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTNONE);
    source.push(ed::Cancelled{});
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTCAN);
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTCAN) << "a source with nothing left cancels";
}

TEST_F(PromptTest, InitGetHoldsForTheNextRequestOnly) {
    // RSG_NONULL makes the request refuse Enter, so the queued Enter leads to a second asking and
    // not to RTNONE.
    ASSERT_EQ(acedInitGet(RSG_NONULL, u"Undo Close"), RTNORM);
    source.push(ed::EnterPressed{});
    source.pushText(u"cl");
    AcGePoint3d point;
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTKWORD) << "Enter refused, then a keyword";
    std::u16string keyword;
    // The point call reports only that a keyword came; its text is fetched here, in the full
    // spelling given to acedInitGet although "cl" was typed.
    ASSERT_EQ(acedGetInput(keyword), RTNORM);
    EXPECT_EQ(keyword, u"Close");
    // One call, two askings: the refused Enter is recorded as well.
    ASSERT_EQ(source.asked().size(), 2u);
    EXPECT_FALSE(source.asked()[0].acceptsEnter);
    EXPECT_EQ(source.asked()[0].keywords, (std::vector<std::u16string>{u"Undo", u"Close"}));

    source.push(ed::EnterPressed{});
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTNONE) << "the options are used up";
    // Would match Undo if the keywords still held.
    source.pushText(u"u");
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTCAN) << "no keywords: asks again, then the "
                                                           "empty source cancels";
}

TEST_F(PromptTest, KeywordsAndStrings) {
    ASSERT_EQ(acedInitGet(0, u"Yes No Never"), RTNORM);
    source.pushText(u"n"); // ambiguous: No and Never
    // Case does not matter, and three letters are enough to tell Never from No.
    source.pushText(u"NEV");
    std::u16string answer;
    EXPECT_EQ(acedGetKword(u"?", answer), RTNORM);
    EXPECT_EQ(answer, u"Never");
    EXPECT_EQ(commandLine.text(), u"?\nInvalid option keyword.\n?");

    source.pushText(u"两个 词");
    // With 1 a blank is part of the string and the whole text comes back; with 0, below, the
    // string ends at the first blank.
    EXPECT_EQ(acedGetString(1, u"", answer), RTNORM);
    EXPECT_EQ(answer, u"两个 词");
    source.pushText(u"两个 词");
    EXPECT_EQ(acedGetString(0, u"", answer), RTNORM);
    EXPECT_EQ(answer, u"两个");
    // For a string, Enter is a valid empty answer with RTNORM, unlike a point request, which
    // returns RTNONE.
    source.push(ed::EnterPressed{});
    EXPECT_EQ(acedGetString(0, u"", answer), RTNORM);
    EXPECT_EQ(answer, u"");
}

TEST(PromptWithoutEditor, OperationsFailWithoutAnInstalledEditor) {
    // The errors below mean something only if no editor is installed, so an installation left over
    // from another test stops this one here.
    ASSERT_EQ(ed::Editor::current(), nullptr);
    AcGePoint3d point;
    ads_name entity;
    EXPECT_EQ(acedGetPoint(nullptr, u"", point), RTERROR);
    EXPECT_EQ(acedEntSel(u"", entity, point), RTERROR);
    EXPECT_EQ(acutPrintf(u"x"), RTERROR);
    // Unlike the prompts, the view is available without an editor, and SetFocus can be called on
    // it.
    EXPECT_NE(acedGetAcadDwgView(), nullptr);
    acedGetAcadDwgView()->SetFocus();
}

} // namespace
