// The drafting commands driven by script lines: their prompts and keywords, bad answers asked
// again, Escape leaving the drawing as it was, and what each leaves in the drawing.
#include "DraftFixture.h"
#include "host/api/db.h"

#include <string>
#include <vector>

namespace drafttest {
namespace {

// Two lines on a new drawing, shown whole: the drawing the editing rows start from.
constexpr std::u16string_view kTwoLines = u"NEW\n"
                                          u"LINE\n0,0\n10,0\n\n"
                                          u"LINE\n0,5\n10,5\n\n"
                                          u"ZOOM E";

// One table row: a setup script, the script under test and what it must leave behind. The drawing
// text is compared in full, so an empty string demands a model space without live entities. The
// printed parts are searched for one by one anywhere in the output, so their order in the row
// doesn't matter, and an empty list checks nothing.
struct CommandCase {
    const char* name;
    std::u16string_view before; // run first; must succeed
    // Owns its text because the layer rows build their scripts by concatenation; a view would
    // point into a temporary that is gone before the row runs.
    std::u16string script;
    std::string drawing; // what model space holds after (DraftTest::drawing)
    std::vector<std::u16string> printed;
    bool succeeds = true;
};

class DraftingCommandTest : public DraftTest {
protected:
    // Runs one row from setup to closed documents. The order matters: output is split between
    // setup and script, and the leftovers are checked while the documents are still open.
    void check(const CommandCase& c) {
        // A failed setup returns from this method only, so the caller's loop goes on with the next
        // row.
        ASSERT_TRUE(run(c.before)) << c.name << ":\n" << utf8(takePrinted());
        // Drops the setup's output, so that a prompt printed there can't satisfy an expectation
        // meant for the script.
        takePrinted();
        EXPECT_EQ(run(c.script), c.succeeds) << c.name;
        // Taking the output also clears it, so it is taken once and kept for the searches and the
        // failure messages below.
        const std::u16string printed = takePrinted();
        EXPECT_EQ(drawing(), c.drawing) << c.name << ":\n" << utf8(printed);
        for (const std::u16string& part : c.printed) {
            EXPECT_TRUE(contains(printed, part)) << c.name << ": \"" << utf8(part) << "\" not in\n"
                                                 << utf8(printed);
        }
        expectClean(c.name);
        closeAll();
    }

    // Closing the current document makes the count fall until none is left. Rows share one
    // application, and this keeps one row's drawing from being open during the next.
    void closeAll() {
        while (app().documents().documentCount() > 0) {
            app().documents().closeDocument(app().documents().curDocument());
        }
    }

    // Runs a row whose command is cancelled: the saved drawing is byte for byte the one before.
    void checkCancelled(const char* name, std::u16string_view before, std::u16string_view script) {
        ASSERT_TRUE(run(before)) << name;
        // Taken after the setup and before the script, so the comparison covers just what the
        // cancelled command did.
        const std::string expected = saved();
        takePrinted();
        // The result is ignored on purpose: a cancelled script is judged by the saved bytes and
        // the *Cancel* message.
        run(script);
        const std::u16string printed = takePrinted();
        EXPECT_EQ(saved(), expected) << name << ": the drawing changed\n" << utf8(printed);
        EXPECT_TRUE(contains(printed, u"*Cancel*")) << name << ":\n" << utf8(printed);
        expectClean(name);
        closeAll();
    }
};

// An empty script line stands for Enter. In the LINE Undo row the points 0,0, 10,0 and 10,5 give
// two segments; Undo removes the second, and 0,5 is then joined to 10,0. In the PLINE row with two
// U answers, the first takes back 10,0 and the second the start point, so 3,3 begins a new
// polyline. A polyline takes its height from the start point: 0,0,5 followed by 10,0,9 stays at
// z=5.
TEST_F(DraftingCommandTest, LineAndPline) {
    // Answers that are asked again leave the script successful. The 'ERASE row alone expects
    // failure, yet its LINE still receives 10,0 and draws, so the script goes on after a refused
    // line. In the transparent row, 0,0 and 3,4 answer 'DIST, not LINE, which explains why they
    // add no segment.
    const CommandCase cases[] = {
        {"LINE: two segments, Enter ends",
         u"NEW",
         u"LINE\n0,0\n10,0\n10,5\n\n",
         "LINE 0,0 10,0\nLINE 10,0 10,5\n",
         {u"Specify first point: ", u"Specify next point or [Undo]: ",
          u"Specify next point or [Close/Undo]: "}},
        {"LINE: Close after two segments goes back to the first point",
         u"NEW",
         u"LINE\n0,0\n10,0\n10,5\nc\n",
         "LINE 0,0 10,0\nLINE 10,0 10,5\nLINE 10,5 0,0\n",
         {}},
        {"LINE: Undo takes back the last segment and goes on from its start",
         u"NEW",
         u"LINE\n0,0\n10,0\n10,5\nUndo\n0,5\n\n",
         "LINE 0,0 10,0\nLINE 10,0 0,5\n",
         {}},
        {"LINE: Undo without a segment asks for the first point again",
         u"NEW",
         u"LINE\n0,0\nU\n5,5\n6,6\n\n",
         "LINE 5,5 6,6\n",
         {}},
        {"LINE: an empty first point, a word and four numbers are asked again",
         u"NEW",
         u"LINE\n\nabc\n0,0\n1,2,3,4\nClose\n10,0\n\n",
         "LINE 0,0 10,0\n",
         {u"Point or option keyword required."}},
        {"LINE: x,y,z keeps its height; x,y takes ELEVATION",
         u"NEW",
         u"LINE\n0,0,2\n10,0\n\n",
         "LINE 0,0 z=2 10,0\n",
         {}},
        {"LINE: 'ZOOM and 'DIST run within it",
         u"NEW\nLINE\n0,0\n100,100\n\n",
         u"LINE\n0,0\n'ZOOM E\n10,0\n'DIST\n0,0\n3,4\n\n",
         "LINE 0,0 100,100\nLINE 0,0 10,0\n",
         {u"'ZOOM E\n", u"Distance = 5.0000"}},
        {"LINE: a command that is not transparent is refused within it",
         u"NEW",
         u"LINE\n0,0\n'ERASE\n10,0\n\n",
         "LINE 0,0 10,0\n",
         {u"The command \"ERASE\" cannot run now."},
         false},
        {"PLINE: one polyline of straight segments",
         u"NEW",
         u"PLINE\n0,0\n10,0\n10,10\n\n",
         "PLINE 0,0 10,0 10,10\n",
         {u"Specify start point: ", u"Current line-width is 0.0000"}},
        {"PLINE: Close",
         u"NEW",
         u"PLINE\n0,0\n10,0\n10,10\nC\n",
         "PLINE 0,0 10,0 10,10 closed\n",
         {u"Specify next point or [Close/Undo]: "}},
        {"PLINE: Undo takes back the last vertex",
         u"NEW",
         u"PLINE\n0,0\n10,0\n10,10\nU\n20,0\n\n",
         "PLINE 0,0 10,0 20,0\n",
         {}},
        {"PLINE: Undo of the first segment leaves no polyline",
         u"NEW",
         u"PLINE\n0,0\n10,0\nU\nU\n3,3\n4,4\n\n",
         "PLINE 3,3 4,4\n",
         {}},
        {"PLINE: lies at its start point's height",
         u"NEW",
         u"PLINE\n0,0,5\n10,0,9\n10,10\n\n",
         "PLINE 0,0 10,0 10,10 z=5\n",
         {}},
        {"PLINE: bad answers are asked again",
         u"NEW",
         u"PLINE\n\n0,0\nnorth\n\n",
         "",
         {u"Point or option keyword required."}},
        {"PLINE: on the current layer",
         u"NEW\nLAYER\nM\nSECTION\n\n",
         u"PLINE\n0,0\n10,0\n\n",
         "PLINE 0,0 10,0 @SECTION\n",
         {}},
    };
    for (const CommandCase& c : cases) {
        check(c);
    }
}

// The setup's lines lie at y=0 and y=5, from x=0 to x=10. A window from -1,-1 to 11,1 holds the
// first one entirely and misses the second. The box from 5,6 to 4,-1 runs leftwards, so touching
// is enough and both lines are found, though neither fits inside x 4 to 5. With ALL and then R at
// 5,5, the line at y=5 leaves the selection and survives the erase.
TEST_F(DraftingCommandTest, EraseMoveAndInquiries) {
    // MOVE with 3,4 and then Enter shifts by that point itself, so 0,0 to 10,0 becomes 3,4 to
    // 13,4. A displacement of 0,-5 puts the upper line exactly on the lower, and both must remain.
    // The closed polyline is a 3-4-5 triangle: area 4*3/2 = 6, perimeter 4+3+5 = 12. DIST from 1,1
    // to 4,5 has deltas 3 and 4, hence distance 5 and an angle of about 53.13 degrees, printed as
    // 53.
    const CommandCase cases[] = {
        {"ERASE: a pick takes the nearest entity",
         kTwoLines,
         u"ERASE\n5,0.01\n\n",
         "LINE 0,5 10,5\n",
         {u"Select objects: ", u"1 found"}},
        {"ERASE: a window to the right takes what lies wholly inside",
         kTwoLines,
         u"ERASE\n-1,-1\n11,1\n\n",
         "LINE 0,5 10,5\n",
         {u"Specify opposite corner: "}},
        {"ERASE: a box to the left crosses", kTwoLines, u"ERASE\n5,6\n4,-1\n\n", "", {u"2 found"}},
        {"ERASE: ALL, then R and a pick take one away",
         kTwoLines,
         u"ERASE\nALL\nR\n5,5\n\n",
         "LINE 0,5 10,5\n",
         {u"2 found", u"Remove objects: ", u"1 found, 1 removed, 1 total"}},
        {"ERASE: Previous is the last selection",
         kTwoLines,
         u"LIST\n5,0\n\nERASE\nP\n\n",
         "LINE 0,5 10,5\n",
         {}},
        {"ERASE: an unknown option is explained and asked again",
         kTwoLines,
         u"ERASE\nfence\nW\n-1,4\n11,6\n\n",
         "LINE 0,0 10,0\n",
         {u"*Invalid selection*"}},
        {"ERASE: Enter with nothing selected erases nothing",
         kTwoLines,
         u"ERASE\n\n",
         "LINE 0,0 10,0\nLINE 0,5 10,5\n",
         {}},
        {"MOVE: base point and second point",
         kTwoLines,
         u"MOVE\n5,0\n\n0,0\n1,2\n",
         "LINE 1,2 11,2\nLINE 0,5 10,5\n",
         {u"Specify base point or [Displacement] <Displacement>: ",
          u"Specify second point or <use first point as displacement>: "}},
        {"MOVE: Displacement",
         kTwoLines,
         u"MOVE\n5,5\n\nD\n0,-5\n",
         "LINE 0,0 10,0\nLINE 0,0 10,0\n",
         {u"Specify displacement <0.0000, 0.0000, 0.0000>: "}},
        {"MOVE: Enter at the second point moves by the first point",
         kTwoLines,
         u"MOVE\n5,0\n\n3,4\n\n",
         "LINE 3,4 13,4\nLINE 0,5 10,5\n",
         {}},
        {"MOVE: a word at the base point is asked again",
         kTwoLines,
         u"MOVE\n5,0\n\nhere\n0,0\n0,1\n",
         "LINE 0,1 10,1\nLINE 0,5 10,5\n",
         {u"Point or option keyword required."}},
        {"LIST: kind, layer, handle and geometry",
         kTwoLines,
         u"LIST\n5,0\n\n",
         "LINE 0,0 10,0\nLINE 0,5 10,5\n",
         {u"LINE  Layer: \"0\"", u"Space: Model space", u"Handle = ",
          u"from point, X = 0.0000  Y = 0.0000  Z = 0.0000",
          u"Length = 10.0000,  Angle in XY Plane = 0"}},
        {"LIST: a polyline's vertices, length and area",
         u"NEW\nPLINE\n0,0\n4,0\n4,3\nC\n",
         u"LIST\nALL\n\n",
         "PLINE 0,0 4,0 4,3 closed\n",
         {u"LWPOLYLINE", u"Closed", u"Area = 6.0000", u"Perimeter = 12.0000",
          u"at point  X = 4.0000  Y = 3.0000  Z = 0.0000"}},
        {"ID: a point's coordinates; Enter is asked again",
         u"NEW",
         u"ID\n\n3,4,5\n",
         "",
         {u"Specify point: ", u"X = 3.0000     Y = 4.0000     Z = 5.0000"}},
        {"DIST: distance, angles and deltas",
         u"NEW",
         u"DIST\n1,1\nx\n4,5,0\n",
         "",
         {u"Distance = 5.0000,  Angle in XY Plane = 53,  Angle from XY Plane = 0",
          u"Delta X = 3.0000,  Delta Y = 4.0000,  Delta Z = 0.0000"}},
    };
    for (const CommandCase& c : cases) {
        check(c);
    }
}

TEST_F(DraftingCommandTest, LayerAndHelp) {
    // Lists the layers at the end of a script. The drawing text names a layer only where an entity
    // lies on it, so on/off, frozen and colour states have to be checked through this printed
    // list.
    const std::u16string layers = u"LAYER\n?\n*\n\n";
    // In the row with A1, A2 and B1, the pattern A* turns off A1 and A2, ?1 freezes A1 and B1
    // because ? matches one character, and B* colours B1 red. That leaves A1 off and frozen, A2
    // off but thawed, and B1 on but frozen. In the row of bad answers, 300 is outside 1 to 255 and
    // beige is not accepted, so the colour is asked for until 2 is given. The row still counts as
    // successful.
    const CommandCase cases[] = {
        {"LAYER: New makes layers, Set makes one current",
         u"NEW",
         u"LAYER\nNew\nA, B\nS\nB\n\nLINE\n0,0\n1,0\n\n" + layers,
         "LINE 0,0 1,0 @B\n",
         {u"Current layer:  \"0\"", u"\"A\": On, Thawed, 7 (white), Continuous",
          u"\"B\": On, Thawed, 7 (white), Continuous (current)"}},
        {"LAYER: Make makes a layer current, making it when there is none",
         u"NEW",
         u"LAYER\nMake\n剖面线\n\nLINE\n0,0\n1,0\n\n" + layers,
         "LINE 0,0 1,0 @剖面线\n",
         {u"\"剖面线\": On, Thawed, 7 (white), Continuous (current)"}},
        {"LAYER: OFF, Freeze and Color change the layers matched",
         u"NEW\nLAYER\nN\nA1,A2,B1\n\n",
         u"LAYER\nOFF\nA*\nF\n?1\nC\nred\nB*\n\n" + layers,
         "",
         {u"\"A1\": Off, Frozen, 7 (white)", u"\"A2\": Off, Thawed, 7 (white)",
          u"\"B1\": On, Frozen, 1 (red)"}},
        {"LAYER: ON and Thaw undo OFF and Freeze",
         u"NEW\nLAYER\nN\nA\nOFF\nA\nF\nA\n\n",
         u"LAYER\nON\nA\nT\nA\n\n" + layers,
         "",
         {u"\"A\": On, Thawed"}},
        {"LAYER: the current layer is not frozen; turning it off is asked",
         u"NEW",
         u"LAYER\nF\n0\nOFF\n0\nY\n\n" + layers,
         "",
         {u"Cannot freeze layer \"0\".  It is the CURRENT layer.",
          u"Really want layer \"0\" (the CURRENT layer) off? <N>: ", u"\"0\": Off, Thawed"}},
        {"LAYER: bad names, unknown layers and colours are said",
         u"NEW",
         u"LAYER\nN\na<b\nS\nnone\nC\n300\nbeige\n2\n\nON\nzz*\n\n",
         "",
         {u"Invalid layer name \"a<b\".", u"Cannot find layer \"none\".",
          u"Requires a color name or a number from 1 to 255.", u"No matching layer names found."}},
        {"LAYER: an unknown option is asked again",
         u"NEW",
         u"LAYER\nO\nlock\n\n",
         "",
         {u"Invalid option keyword."}},
        {"HELP: every command in one line, the modules' with their group",
         u"NEW\nAPPLOAD " TESTMODULE,
         u"HELP\n",
         "",
         {u"  LINE       Draws straight lines from point to point [Close/Undo]\n",
          u"  'DIST      Measures the distance and angles between two points\n",
          u"  UNDO       Undoes a number of commands, or back to a mark [Mark/Back]\n",
          u"Commands of the loaded modules:\n", u"  KZPEDIT    (group KZPTEST)\n",
          u"  'KZPHELLO  (group KZPTEST)\n"}},
    };
    for (const CommandCase& c : cases) {
        check(c);
    }
}

// Each row stops a command at a different depth, from its first prompt to after several changes.
// Comparing saved files instead of the entity text also catches changes outside model space, such
// as the layers made in the LAYER row.
TEST_F(DraftingCommandTest, EscapeLeavesTheDrawingAsItWas) {
    struct Cancelled {
        const char* name;
        std::u16string_view before;
        std::u16string_view script;
    } const cases[] = {
        {"LINE after two segments", u"NEW", u"LINE\n0,0\n10,0\n10,5\n*CANCEL*"},
        {"LINE at the first point", u"NEW", u"LINE\n*CANCEL*"},
        {"PLINE after three vertices", u"NEW", u"PLINE\n0,0\n10,0\n10,5\n*CANCEL*"},
        {"ERASE while selecting", kTwoLines, u"ERASE\nALL\n*CANCEL*"},
        {"ERASE at a box's corner", kTwoLines, u"ERASE\n-1,-1\n*CANCEL*"},
        {"MOVE at the second point", kTwoLines, u"MOVE\nALL\n\n0,0\n*CANCEL*"},
        {"MOVE at the displacement", kTwoLines, u"MOVE\nALL\n\nD\n*CANCEL*"},
        {"LAYER after new layers and a current one", u"NEW",
         u"LAYER\nN\nA,B\nS\nA\nC\n1\nA\nF\n0\n*CANCEL*"},
        {"UNDO at its prompt", kTwoLines, u"UNDO\n*CANCEL*"},
    };
    for (const Cancelled& c : cases) {
        checkCancelled(c.name, c.before, c.script);
    }
}

} // namespace
} // namespace drafttest
