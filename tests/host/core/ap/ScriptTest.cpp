// Scripts: the host's commands, registered commands with their answers, file dialogs answered
// by the script, and what counts as a failure.
#include "HostCheck.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Line.h"
#include "host/core/db/Open.h"
#include "host/core/ed/Aced.h"
#include "platform/dialogs/UserDialogs.h"

#include <fstream>
#include <functional>
#include <vector>

namespace aptest {
namespace {

namespace fs = std::filesystem;

// A plain search in which case counts; the tests look for pieces of the output because paths and
// prompts stand around them.
bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// The body of the command a test adds. The command table is given the plain function runCommand,
// which cannot carry captures, so it calls what is stored here. There is one slot: adding a second
// command changes what the first one runs too.
std::function<void()> g_command;
void runCommand() {
    g_command();
}

class ScriptTest : public HostTest {
protected:
    // Each call makes a new runner, so answers and failures do not carry over, while the documents
    // stay open in the host from one script to the next. The result is false if a line failed or a
    // prompt was left waiting.
    bool run(std::u16string_view script) { return ap::ScriptRunner(app()).run(script); }
    AcApDocManager& docs() { return app().documents(); }
    // Needs an open document, as it reads the view of the current one. The tests call it anew for
    // each check instead of holding the reference while documents change.
    const ed::Viewport& viewport() {
        return app().documents().curDocument()->drawingState().view.viewport;
    }
    // A new drawing holding the lines, each from a to b.
    void drawingWith(std::initializer_list<std::pair<AcGePoint3d, AcGePoint3d>> lines) {
        AcApDocument* doc = docs().newDocument();
        // The order matters: lock the document, open model space for writing, append, close,
        // unlock. An object left open or a lock still held would be reported by expectClean().
        ASSERT_EQ(docs().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbBlockTableRecord* model = nullptr;
        ASSERT_EQ(acdbOpenObject(model, doc->database()->modelSpaceId(), AcDb::kForWrite),
                  Acad::eOk);
        for (const auto& [a, b] : lines) {
            auto* line = new AcDbLine(a, b);
            ASSERT_EQ(model->appendAcDbEntity(line), Acad::eOk);
            // Once appended the line belongs to the database, so it is closed here and not
            // deleted.
            line->close();
        }
        model->close();
        ASSERT_EQ(docs().unlockDocument(doc), Acad::eOk);
    }
    void addCommand(const ACHAR* name, std::function<void()> body) {
        // The body is stored before the command is registered, so the command can never run with
        // an empty function. The name serves as both global and local name.
        g_command = std::move(body);
        ASSERT_EQ(
            app().commands().addCommand(u"SCRIPTTEST", name, name, ACRX_CMD_MODAL, &runCommand),
            Acad::eOk);
    }
    void TearDown() override {
        // The stored body may hold references to locals of the test that are gone by now, so it is
        // dropped before the host is taken down.
        g_command = nullptr;
        HostTest::TearDown();
    }
};

TEST_F(ScriptTest, HostCommandsThatCannotDoTheirWorkFailWithTheirReason) {
    const fs::path folder = scratchFolder("files");
    std::ofstream(folder / "bad.dxf") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n0\nENDSEC\n";
    const std::u16string bad = utf16((folder / "bad.dxf").string());
    struct Case {
        const char* name;
        std::u16string script;
        std::u16string message;
    } const cases[] = {
        {"an unknown command", u"bogus", u"Unknown command \"bogus\"."},
        {"close without a drawing", u"CLOSE", u"CLOSE: no drawing is open."},
        {"save a drawing without a file", u"NEW\nSAVE", u"has no file yet; use SAVEAS."},
        {"open a missing file", u"OPEN " + utf16((folder / "missing.dxf").string()), u"Error: "},
        {"open a file that is not DXF", u"OPEN " + bad, u"\", line 8: \"abc\" is not a number"},
        {"an unknown zoom", u"NEW\nZOOM X", u"ZOOM: unknown option \"X\"."},
        {"zoom an empty drawing", u"NEW\nZOOM E", u"ZOOM: there is nothing to zoom to."},
        {"zoom to a point that is not one", u"NEW\nZOOM W 1;2 3,4", u"\"1;2\" is not a point."},
        {"an unknown module option", u"ARX Q", u"ARX: unknown option \"Q\"."},
        {"unload what is not loaded", u"ARX UNLOAD nothing", u"Module \"nothing\" is not loaded."},
        {"palette automation", u"-UI PALETTE 103",
         u"-UI PALETTE 103: palette automation (-UI) is not available in this host."},
        {"a prompt left waiting", u"OPEN", u"The script ended while 1 prompt(s) waited"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.name;
        const std::u16string printed = takePrinted();
        EXPECT_TRUE(contains(printed, c.message)) << c.name << ":\n" << utf8(printed);
        // Cases with NEW leave a drawing open even though the script failed. Closing them lets
        // each case start without a document.
        while (docs().documentCount() > 0) {
            docs().closeDocument(docs().curDocument());
        }
        expectClean(c.name);
    }
}

// With a handler, -UI lines go to it where the script reads them, between commands or as a
// command waits for its answers (a palette button that prompts is answered by the next lines);
// a line it could not do counts as a failure.
TEST_F(ScriptTest, UiLinesGoToTheHandlerWhereTheyAreRead) {
    std::vector<std::u16string> handled;
    std::u16string answer;
    addCommand(u"ASK", [&answer] { acedGetString(0, u"\nName: ", answer); });
    // The test makes its own runner because the handler is set on it and its failure count is read
    // afterwards; run() would hide both.
    ap::ScriptRunner runner(app());
    runner.setUiHandler([&handled](std::u16string_view line) {
        handled.emplace_back(line);
        return line != u"-UI CLICK 999";
    });
    // ASK waits when the -ui line is read. The handler gets that line with its case unchanged, the
    // prompt goes on waiting, and "Bob" answers it.
    EXPECT_TRUE(runner.run(u"-UI TAB 102 1\nASK\n-ui TYPE 124 x\nBob"));
    EXPECT_EQ(handled, (std::vector<std::u16string>{u"-UI TAB 102 1", u"-ui TYPE 124 x"}));
    EXPECT_EQ(answer, u"Bob") << "the -UI line inside the prompt is no answer";
    EXPECT_TRUE(contains(takePrinted(), u"\n-UI TAB 102 1\n"));
    EXPECT_FALSE(runner.run(u"-UI CLICK 999\nNEW"));
    // The first run had no failure, so the 1 is the line for which the handler returned false.
    EXPECT_EQ(runner.failures(), 1u);
    EXPECT_EQ(docs().documentCount(), 1) << "the script went on";
}

TEST_F(ScriptTest, EveryLineIsEchoedAndAFailureDoesNotStopTheScript) {
    // The empty line does nothing and the two spellings of NEW are one command, so the script
    // opens two drawings after the line that failed.
    EXPECT_FALSE(run(u"bogus\n\n  NEW  \nnew"));
    const std::u16string printed = takePrinted();
    EXPECT_TRUE(contains(printed, u"\nCommand: bogus\n")) << utf8(printed);
    EXPECT_TRUE(contains(printed, u"\nCommand: NEW\n")) << "blanks around a command are dropped";
    EXPECT_EQ(docs().documentCount(), 2) << "the lines after the failure ran";
}

TEST_F(ScriptTest, DrawingsAreSavedAndOpenedAgain) {
    const fs::path folder = scratchFolder("drawings");
    const std::u16string path = utf16((folder / "with space.dxf").string());
    drawingWith({{AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0)}});
    // After SAVEAS on the same line the path needs quotes because of its blank. As the answer to
    // OPEN's prompt the whole next line is the path, so it has none.
    ASSERT_TRUE(run(u"SAVEAS \"" + path + u"\"\nSAVE\nCLOSE\nOPEN\n" + path))
        << utf8(takePrinted());
    ASSERT_EQ(docs().documentCount(), 1);
    AcApDocument* reopened = docs().curDocument();
    EXPECT_TRUE(reopened->isNamedDrawing());
    // The drawing was closed in between, so its name and its one line come from the file and not
    // from memory.
    EXPECT_EQ(std::u16string(reopened->fileName()), path);
    EXPECT_EQ(std::u16string(reopened->docTitle()), u"with space.dxf");
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, reopened->database()->modelSpaceId(), AcDb::kForRead),
              Acad::eOk);
    EXPECT_EQ(model->entityIds().size(), 1u);
    model->close();
}

TEST_F(ScriptTest, SaveAsGivesANameWithoutAnExtensionTheDrawingsOwn) {
    const fs::path folder = scratchFolder("extensions");
    drawingWith({{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)}});
    const struct {
        const char* typed; // in the folder; in double quotes when quoted
        bool quoted;
        const char* written;
    } cases[] = {
        {"plain", false, "plain.dxf"},     {"with blanks", true, "with blanks.dxf"},
        {"named.dxf", false, "named.dxf"}, {"NAMED.DXF", false, "NAMED.DXF"},
        {"other.txt", false, "other.txt"},
    };
    for (const auto& c : cases) {
        std::u16string typed = utf16((folder / c.typed).string());
        if (c.quoted) {
            typed = u'"' + typed + u'"';
        }
        ASSERT_TRUE(run(u"SAVEAS " + typed)) << c.typed << "\n" << utf8(takePrinted());
        EXPECT_TRUE(fs::is_regular_file(folder / c.written)) << c.typed;
        // The five saves work on one drawing, and its file name has to follow each of them. Only
        // "plain" and "with blanks" gain an extension; NAMED.DXF and other.txt keep theirs.
        EXPECT_EQ(fs::path(docs().curDocument()->fileName()), folder / c.written) << c.typed;
    }
    // The name as typed must not have been written beside plain.dxf.
    EXPECT_FALSE(fs::exists(folder / "plain"));
}

TEST_F(ScriptTest, ZoomFitsTheExtentsOrTheWindowToTheScreensAspect) {
    // The headless screen is 1600 x 900: a window wider than 16:9 is bound by its width.
    struct Case {
        const char* name;
        std::u16string script;
        AcGePoint2d center;
        double height;
    } const cases[] = {
        {"extents", u"ZOOM E", {50, 25}, 100 * 900.0 / 1600},
        {"extents, long form", u"zoom extents", {50, 25}, 100 * 900.0 / 1600},
        {"window on the line", u"ZOOM W 10,10 30,20", {20, 15}, 20 * 900.0 / 1600},
        {"window taller than wide", u"ZOOM W 0,0 10,40", {5, 20}, 40},
        {"window answered on the next lines",
         u"ZOOM\nW\n30,20\n10,10",
         {20, 15},
         20 * 900.0 / 1600},
        {"a zero window keeps the size", u"ZOOM W 7,8 7,8", {7, 8}, 20 * 900.0 / 1600},
    };
    // The extents are 100 x 50 with centre (50, 25). At 1600 x 900 a width of 100 needs a height
    // of 56.25, more than 50, so width decides. The 10 x 40 window would need only 5.625 for its
    // width, so its height of 40 decides.
    drawingWith({{AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)},
                 {AcGePoint3d(0, 0, 0), AcGePoint3d(0, 50, 0)}});
    // The order of the cases counts: the zero window expects 11.25, the height that the window
    // just before it set, and moves only the centre.
    for (const Case& c : cases) {
        EXPECT_TRUE(run(c.script)) << c.name << ": " << utf8(takePrinted());
        EXPECT_NEAR(viewport().center.x, c.center.x, 1e-9) << c.name;
        EXPECT_NEAR(viewport().center.y, c.center.y, 1e-9) << c.name;
        EXPECT_NEAR(viewport().height, c.height, 1e-9) << c.name;
    }
}

TEST_F(ScriptTest, ACommandsPromptsTakeTheNextLines) {
    docs().newDocument();
    std::vector<int> results;
    std::vector<AcGePoint3d> points;
    addCommand(u"TWOPOINTS", [&] {
        for (int i = 0; i < 2; ++i) {
            AcGePoint3d p;
            // The point is stored whatever the prompt returned, so `points` and the results grow
            // together; after a cancel the entry is not a point the user gave.
            results.push_back(acedGetPoint(nullptr, u"\nPoint: ", p));
            points.push_back(p);
        }
    });
    // "1,2,3" answers the first prompt and *CANCEL* gives RTCAN to the second. With no prompt
    // left, NEW is read as a command and makes the second document.
    EXPECT_TRUE(run(u"twopoints\n1,2,3\n*CANCEL*\nNEW"));
    EXPECT_EQ(results, (std::vector<int>{RTNORM, RTCAN}));
    EXPECT_EQ(points[0], AcGePoint3d(1, 2, 3));
    EXPECT_EQ(docs().documentCount(), 2) << "the line after the answers is a command again";

    results.clear();
    EXPECT_FALSE(run(u"twopoints\n4,5"));
    // When the lines run out, the waiting prompt is cancelled, so the command can still end. It
    // sees the same RTCAN as for *CANCEL*, but here the run counts as failed.
    EXPECT_EQ(results, (std::vector<int>{RTNORM, RTCAN}));
    EXPECT_TRUE(contains(takePrinted(), u"The script ended while 1 prompt(s) waited"));
}

TEST_F(ScriptTest, FileDialogsTakeTheScriptsNextLine) {
    std::vector<std::optional<std::u16string>> answers;
    addCommand(u"EXPORT", [&] {
        answers.push_back(platform::dialogs::fileDialog({platform::dialogs::FileDialogKind::Save,
                                                         u"Data File(*.txt)|*.txt||",
                                                         u"*.txt",
                                                         u"*.txt",
                                                         true,
                                                         true,
                                                         {}}));
        platform::dialogs::messageBox(u"保存文件失败", u"", platform::dialogs::MessageIcon::Error);
    });
    // Each export uses up one line for its dialog: "section" gets the extension .txt, and *CANCEL*
    // gives no path. The message box takes no line; it is printed with its <OK> and the script
    // goes on.
    EXPECT_TRUE(run(u"export\nsection\nexport\n*CANCEL*"));
    EXPECT_EQ(answers, (std::vector<std::optional<std::u16string>>{u"section.txt", std::nullopt}));
    EXPECT_TRUE(contains(takePrinted(), u"[Error] : 保存文件失败 <OK>"));
    EXPECT_FALSE(run(u"export"));
    EXPECT_TRUE(contains(takePrinted(), u"The script ended while 1 prompt(s) waited"));
    // The script answers dialogs only while it runs. Were it still in place here, a later dialog
    // could take its answer from a script that has ended.
    EXPECT_EQ(platform::dialogs::fileDialog({}), std::nullopt)
        << "after the run the script no longer answers";
}

} // namespace
} // namespace aptest
