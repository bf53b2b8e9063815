// Undo over command sequences: after each, U until nothing is left gives back the drawing saved
// before it byte for byte, and REDO until nothing is left the drawing saved after it; a module's
// command is a single step; undo goes on across a save.
#include "DraftFixture.h"
#include "host/api/db.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace drafttest {
namespace {

namespace fs = std::filesystem;

const fs::path kVolcano = fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";

// Binary mode keeps line ends untranslated, so the comparisons really are byte for byte. A file
// that can't be opened gives an empty string, not an error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class UndoTest : public DraftTest {
protected:
    // Runs the sequence, then undoes and redoes it all, comparing the saved drawings.
    void check(const char* name, std::u16string_view before, std::u16string_view sequence,
               std::size_t steps) {
        ASSERT_TRUE(run(before)) << name << ":\n" << utf8(takePrinted());
        // The journal is emptied once the setup has run, so the step count covers the sequence
        // alone and undoing everything stops at `original`, not at a blank drawing.
        database().undoJournal().clear();
        const std::string original = saved();
        ASSERT_TRUE(run(sequence)) << name << ":\n" << utf8(takePrinted());
        const std::string changed = saved();
        // Without this a sequence that did nothing would pass the undo and redo comparisons below.
        EXPECT_NE(changed, original) << name << " changed nothing";
        EXPECT_EQ(database().undoJournal().undoSteps(), steps) << name;
        ASSERT_TRUE(undoAll()) << name << ":\n" << utf8(takePrinted());
        EXPECT_TRUE(contains(takePrinted(), u"Everything has been undone")) << name;
        EXPECT_EQ(saved(), original) << name << ": undone";
        ASSERT_TRUE(redoAll()) << name;
        EXPECT_EQ(saved(), changed) << name << ": redone";
        // A second round of undo shows that the redone steps can be taken back again and still
        // lead to the same bytes.
        ASSERT_TRUE(undoAll()) << name;
        EXPECT_EQ(saved(), original) << name << ": undone again";
        expectClean(name);
        // Each sequence starts with no document left over from the one before. A failed ASSERT
        // above returns from check() before this loop, and the caller then goes on with the next
        // sequence.
        while (app().documents().documentCount() > 0) {
            app().documents().closeDocument(app().documents().curDocument());
        }
    }
};

// The step counts show what makes a step. The U typed inside LINE takes back a point and adds no
// step of its own, so that sequence counts 1. ZOOM E adds none either, so with MOVE and ERASE the
// read drawing counts 2. The many options given to LAYER are one step and the LINE after it the
// second. Each run of the module's command is one step, while the LINE in its setup is cleared
// from the journal beforehand.
TEST_F(UndoTest, EachSequenceIsUndoneToTheDrawingBeforeAndRedoneToTheOneAfter) {
    const std::u16string open = u"OPEN " + utf16(kVolcano.string());
    struct Sequence {
        const char* name;
        std::u16string before;
        std::u16string sequence;
        std::size_t steps;
    } const sequences[] = {
        {"LINE", u"NEW", u"LINE\n0,0\n10,0\n10,10\nU\n5,5\n\n", 1},
        {"PLINE twice", u"NEW", u"PLINE\n0,0\n10,0\n10,10\nC\nPLINE\n0,0\n-5,0\n\n", 2},
        {"MOVE and ERASE on a read drawing", open,
         u"ZOOM E\nMOVE\nALL\n\n0,0\n10,-10\nERASE\nW\n1756800,5917100\n1757600,5917600\n\n", 2},
        {"LAYER: new layers, current, off, frozen, colour", u"NEW",
         u"LAYER\nN\nA,B\nM\nC\nOFF\nA\nF\nB\nC\n5\n0\n\nLINE\n0,0\n1,1\n\n", 2},
        {"a module's command that appends and erases",
         u"NEW\nAPPLOAD " TESTMODULE "\nLINE\n0,0\n10,0\n0,10\n\n", u"kzpedit\nkzpedit", 2},
    };
    for (const Sequence& s : sequences) {
        check(s.name, s.before, s.sequence, s.steps);
    }
}

// Saving is not a step itself: the U typed after SAVE takes back the polyline. In the last round U
// removes the line too, and the two REDOs bring back first the line, then the polyline.
TEST_F(UndoTest, UndoGoesOnAcrossASaveAndTheFileReadsBackTheSame) {
    const fs::path folder = testsupport::scratchFolder("saves");
    const fs::path drawing = folder / "drawing.dxf";
    ASSERT_TRUE(run(u"NEW\nLINE\n0,0\n10,0\n\nSAVEAS " + utf16(drawing.string())));
    const std::string withLine = bytesOf(drawing);
    ASSERT_TRUE(run(u"PLINE\n0,0\n5,5\n10,0\n\nSAVE"));
    const std::string withPolyline = bytesOf(drawing);
    // The two files must differ, or the comparisons with them below could not tell an undone
    // drawing from a redone one.
    ASSERT_NE(withPolyline, withLine);
    ASSERT_TRUE(run(u"U\nSAVE"));
    EXPECT_EQ(bytesOf(drawing), withLine) << "undone after a save, the file is the one before";
    ASSERT_TRUE(run(u"U\nREDO\nREDO\nSAVE"));
    EXPECT_EQ(bytesOf(drawing), withPolyline) << "undone and redone across saves";
    const dxf::ReadResult read = dxf::readDxfFile(drawing);
    ASSERT_TRUE(read.database) << "the saved file reads back";
    EXPECT_EQ(dxf::writeDxf(*read.database), withPolyline) << "and writes the same file";
}

TEST_F(UndoTest, UndoNumberMarkBackAndWhatCannotBeDone) {
    // One line lies before the mark and two after it, so going back to the mark must leave one of
    // the three.
    ASSERT_TRUE(run(u"NEW\nLINE\n0,0\n1,0\n\nUNDO\nM\nLINE\n0,1\n1,1\n\nLINE\n0,2\n1,2\n\n"));
    const std::string three = saved();
    // Drops what the setup printed, so that the next check sees the output of UNDO alone.
    takePrinted();
    ASSERT_TRUE(run(u"UNDO\nBack"));
    EXPECT_TRUE(contains(takePrinted(), u"\nLINE\nLINE\nMark encountered\n"));
    EXPECT_EQ(entities().size(), 1u);
    // Back undid both lines in one go, yet each REDO brings back a single command, so two are
    // needed.
    ASSERT_TRUE(run(u"REDO\nREDO"));
    EXPECT_EQ(saved(), three);
    // The word and the zero are refused and the prompt asks again; 2 is then accepted and takes
    // the three lines down to one.
    ASSERT_TRUE(run(u"UNDO\nnone\n0\n2"));
    const std::u16string printed = takePrinted();
    EXPECT_TRUE(contains(printed, u"Requires a positive integer or an option keyword."));
    EXPECT_EQ(entities().size(), 1u);
    // The earlier Back used up the mark, so B now asks before undoing everything. N leaves the one
    // line in place, and the empty answer to the second UNDO then removes it.
    ASSERT_TRUE(run(u"UNDO\nB\nN\nUNDO\n\n"));
    EXPECT_TRUE(contains(takePrinted(), u"This will undo everything. OK? <Y>: "));
    EXPECT_TRUE(entities().empty()) << "No keeps it all; then UNDO's default undoes one";
    // U finds nothing left, and failing leaves the redo steps alone: three REDOs still restore all
    // three lines.
    ASSERT_TRUE(run(u"U\nREDO\nREDO\nREDO"));
    EXPECT_TRUE(contains(takePrinted(), u"There is nothing to undo."));
    EXPECT_EQ(saved(), three);
    ASSERT_TRUE(run(u"REDO"));
    EXPECT_TRUE(contains(takePrinted(), u"There is nothing to redo."));
    ASSERT_TRUE(run(u"LINE\n5,5\n6,6\n\nREDO"));
    EXPECT_TRUE(contains(takePrinted(), u"There is nothing to redo."))
        << "a new change forgets what could be redone";
}

} // namespace
} // namespace drafttest
