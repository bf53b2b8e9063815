// What a selection or a pick took is highlighted while the command runs, and only then; Shift
// takes a pick away; a pick takes the nearest entity within the pick box.
#include "DraftFixture.h"
#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ed/ObjectSelection.h"
#include "host/core/ed/ProgrammedSource.h"

#include <vector>

namespace drafttest {
namespace {

// What was highlighted each time the probe ran (within another command, "'PROBE").
std::vector<std::vector<AcDbObjectId>> g_seen;

void probeCommand() {
    g_seen.push_back(ed::Editor::current()->context()->view().highlighted.ids());
}

// Picks an entity as the plug-in picks its section line, then asks for a point.
void pickCommand() {
    ads_name name;
    AcGePoint3d at;
    if (acedEntSel(u"\nSelect a line: ", name, at) == RTNORM) {
        AcGePoint3d point;
        acedGetPoint(nullptr, u"\nSpecify a point: ", point);
    }
}

class SelectionTest : public DraftTest {
protected:
    SelectionTest() {
        g_seen.clear();
        app().commands().addCommand(u"SELTEST", u"_PROBE", u"PROBE", ACRX_CMD_TRANSPARENT,
                                    &probeCommand);
        app().commands().addCommand(u"SELTEST", u"_PICKONE", u"PICKONE", ACRX_CMD_MODAL,
                                    &pickCommand);
    }
    // Lines at y = 0, 1, 2 from x = 0 to 10, shown whole.
    std::vector<AcDbObjectId> threeLines() {
        EXPECT_TRUE(run(u"NEW\nLINE\n0,0\n10,0\n\nLINE\n0,1\n10,1\n\nLINE\n0,2\n10,2\n\n"
                        u"ZOOM W -1,-1 11,3"));
        return entities();
    }
};

TEST_F(SelectionTest, WhatIsSelectedIsHighlightedUntilTheCommandEnds) {
    const std::vector<AcDbObjectId> lines = threeLines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(run(u"LIST\n5,0\n'PROBE\n5,2\n'PROBE\nR\n5,0\n'PROBE\n\n")) << utf8(takePrinted());
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0], (std::vector<AcDbObjectId>{lines[0]}));
    EXPECT_EQ(g_seen[1], (std::vector<AcDbObjectId>{lines[0], lines[2]}));
    EXPECT_EQ(g_seen[2], (std::vector<AcDbObjectId>{lines[2]})) << "a removed one is not";
    EXPECT_TRUE(highlighted().empty()) << "the command's end takes the highlights away";

    g_seen.clear();
    ASSERT_TRUE(run(u"ERASE\nALL\n'PROBE\n*CANCEL*\n'PROBE"));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], lines);
    EXPECT_TRUE(g_seen[1].empty()) << "an Escape takes the selection's highlights away";
}

TEST_F(SelectionTest, APickTakesTheNearestEntityAndShowsItUntilTheCommandEnds) {
    const std::vector<AcDbObjectId> lines = threeLines();
    // The point lies 0.4 from the line at y = 1 and 0.6 from the one at y = 0: both within a
    // pick box of 50 pixels (0.94 drawing units in this view).
    ASSERT_TRUE(run(u"ZOOM W -10,-5 20,7"));
    AcApDocument* doc = app().documents().curDocument();
    resbuf pickBox;
    pickBox.restype = RTSHORT;
    pickBox.resval.rint = 50;
    ASSERT_EQ(acedSetVar(u"PICKBOX", pickBox), RTNORM);
    ASSERT_TRUE(run(u"PICKONE\n5,0.6\n'PROBE\n1,1\n")) << utf8(takePrinted());
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0], (std::vector<AcDbObjectId>{lines[1]}))
        << "the nearest line is highlighted while the command goes on";
    EXPECT_TRUE(doc->drawingState().view.highlighted.empty());
}

TEST_F(SelectionTest, AClickWithShiftTakesAwayAndSelectionsBecomePrevious) {
    const std::vector<AcDbObjectId> lines = threeLines();
    ed::ProgrammedSource source;
    ed::InputSource* before = app().editor().inputSource();
    app().editor().setInputSource(&source);
    source.push(ed::TextTyped{u"ALL"});
    source.push(ed::PointPicked{AcGePoint3d(5, 1, 0), false, true});
    source.push(ed::EnterPressed{});
    ed::ObjectSelection selection = ed::selectObjects(app().editor());
    EXPECT_EQ(selection.status, RTNORM);
    EXPECT_EQ(selection.members, (std::vector<AcDbObjectId>{lines[0], lines[2]}));
    EXPECT_EQ(highlighted(), selection.members);

    app().editor().unhighlightAll();
    source.push(ed::TextTyped{u"p"});
    source.push(ed::EnterPressed{});
    selection = ed::selectObjects(app().editor());
    EXPECT_EQ(selection.members, (std::vector<AcDbObjectId>{lines[0], lines[2]}));

    source.push(ed::EnterPressed{});
    EXPECT_EQ(ed::selectObjects(app().editor()).status, RTNONE) << "nothing selected";
    app().editor().unhighlightAll();
    app().editor().setInputSource(before);
}

} // namespace
} // namespace drafttest
