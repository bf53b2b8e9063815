// The menus: File, View and Tools with their items, and what each item runs.
#include "ShellFixture.h"
#include "platform/dialogs/RecordingDialogs.h"

#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <fstream>

namespace gui::test {
namespace {

// Triggers menu items as a user would and checks what they do to the documents, the tabs, the view
// and the command line's history. The items run commands, so a test first queues the answers, for
// dialogs in dialogs_ and for prompts with whenPrompted, and then triggers the item, which takes
// them while it runs. An item can also be triggered inside a prompt's answer, while another
// command waits.
class MenuTest : public ShellTest {
protected:
    // Takes the names without "&" and dots, such as "Save As" for "Save &As...". A missing item
    // fails the test, but the assertion leaves only this helper, not the test that called it.
    void trigger(const char* menu, const char* item) {
        QAction* action = window().menuItem(QString::fromLatin1(menu), QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << menu << " > " << item;
        action->trigger();
        settle();
    }

    platform::dialogs::RecordingDialogs dialogs_;
    // Declared after dialogs_, to which it refers: members are built in this order and destroyed
    // in the reverse, so the dialogs outlast their installation.
    platform::dialogs::InstalledUserDialogs installed_{dialogs_};
};

TEST_F(MenuTest, TheMenusHoldTheirItemsInOrder) {
    const struct {
        const char* menu;
        QStringList items; // as shown, separators as ""
    } cases[] = {
        {"&File", {"&New", "&Open...", "&Save", "Save &As...", "&Close", "", "E&xit"}},
        {"&View", {"Zoom &Extents", "Zoom &Window", "&Pan"}},
        {"&Tools", {"&Load Application..."}},
    };
    const QList<QAction*> menus = window().menuBar()->actions();
    // More menus may follow, but the three of the table must come first and in its order, since
    // the table's index is also the place in the bar.
    ASSERT_GE(menus.size(), 3);
    for (std::size_t m = 0; m < std::size(cases); ++m) {
        QAction* top = menus[static_cast<qsizetype>(m)];
        EXPECT_EQ(utf8(top->text()), cases[m].menu);
        ASSERT_NE(top->menu(), nullptr) << cases[m].menu;
        QStringList items;
        for (const QAction* action : top->menu()->actions()) {
            items << (action->isSeparator() ? QString() : action->text());
        }
        EXPECT_EQ(items, cases[m].items) << cases[m].menu;
    }
    // Compared with the platform's standard keys and not with fixed letters. Where the platform
    // binds no key to one of them, the sequence is empty and the item's must be empty too.
    const struct {
        const char* item;
        QKeySequence shortcut;
    } shortcuts[] = {
        {"New", QKeySequence::New},     {"Open", QKeySequence::Open},
        {"Save", QKeySequence::Save},   {"Save As", QKeySequence::SaveAs},
        {"Close", QKeySequence::Close}, {"Exit", QKeySequence::Quit},
    };
    for (const auto& s : shortcuts) {
        QAction* action = window().menuItem(QStringLiteral("File"), QString::fromLatin1(s.item));
        ASSERT_NE(action, nullptr) << s.item;
        EXPECT_EQ(action->shortcut(), s.shortcut) << s.item;
    }
    // An item is found only under its own menu: Zoom Extents belongs to View. The next line asks
    // for a menu that is not among the three above.
    EXPECT_EQ(window().menuItem(QStringLiteral("File"), QStringLiteral("Zoom Extents")), nullptr);
    EXPECT_EQ(window().menuItem(QStringLiteral("Edit"), QStringLiteral("New")), nullptr);
}

TEST_F(MenuTest, FileNewCloseSaveAndOpenWorkOnTheDrawings) {
    const std::filesystem::path folder = scratchFolder("files");
    const std::u16string saved = (folder / "saved.dxf").u16string();
    // The steps build on one another, and the number of documents follows them: 2 after New, 1
    // after Close, 2 after Open, and still 2 after the cancelled Open.
    trigger("File", "New");
    EXPECT_EQ(window().tabs().count(), 2);
    EXPECT_EQ(documents().documentCount(), 2);
    addLine({1, 2, 0}, {3, 4, 0});
    dialogs_.answerFileDialog(saved);
    trigger("File", "Save As");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "saved.dxf"));
    EXPECT_EQ(utf8(documents().curDocument()->fileName()), utf8(saved));
    addLine({5, 6, 0}, {7, 8, 0});
    // Measured after Save As and before Save. The line just added is not in the file yet, so a
    // larger file proves that Save wrote to the same path.
    const auto before = std::filesystem::file_size(folder / "saved.dxf");
    trigger("File", "Save");
    EXPECT_GT(std::filesystem::file_size(folder / "saved.dxf"), before);
    trigger("File", "Close");
    EXPECT_EQ(documents().documentCount(), 1);
    EXPECT_EQ(window().tabs().count(), 1);
    dialogs_.answerFileDialog(saved);
    trigger("File", "Open");
    EXPECT_EQ(documents().documentCount(), 2);
    EXPECT_EQ(utf8(window().tabs().tabText(1)), "saved.dxf");
    // Cancelled dialogs change nothing.
    dialogs_.answerFileDialog(std::nullopt);
    trigger("File", "Open");
    EXPECT_EQ(documents().documentCount(), 2);
    const std::vector<platform::dialogs::FileDialogRequest>& asked = dialogs_.fileRequests();
    // Save As and the two Opens. Save itself asked nothing, because the drawing already had its
    // file.
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[0].kind, platform::dialogs::FileDialogKind::Save);
    EXPECT_TRUE(asked[0].overwritePrompt);
    EXPECT_EQ(asked[1].kind, platform::dialogs::FileDialogKind::Open);
    // The items go through the command line and leave their echo there. The underscore marks a
    // command's global name, which is the same in each language.
    EXPECT_TRUE(commandLine().history().contains(QStringLiteral("Command: _NEW")))
        << utf8(commandLine().history());
}

TEST_F(MenuTest, ViewZoomExtentsShowsTheWholeDrawing) {
    addLine({0, 0, 0}, {200, 100, 0});
    // Starts far from the line, so that a zoom that did nothing could not pass.
    showWindow(-1000, -1000, 10, 10);
    trigger("View", "Zoom Extents");
    const AcGePoint3d centre = viewCentre();
    EXPECT_NEAR(centre.x, 100, 1e-6);
    EXPECT_NEAR(centre.y, 50, 1e-6);
    // 320 x 240 pixels: the drawing's width decides, the height shown is at least 200 * 3/4.
    EXPECT_GE(viewSize(), 100.0);
    // 200 units across at 4:3 give a height of 150, between the two bounds. Under 100 the drawing
    // would be cut off at top and bottom.
    EXPECT_LT(viewSize(), 200.0);
    EXPECT_TRUE(commandLine().history().contains(QStringLiteral("Command: '_ZOOM _E")))
        << utf8(commandLine().history());
}

TEST_F(MenuTest, PlanLooksDownOnTheWholeDrawingWhicheverWayTheViewLooked) {
    addLine({0, 0, 0}, {200, 100, 50});
    // A reference, so the checks below read what PLAN left in the editor's own viewport.
    ed::Viewport& view = app_.editor().context()->view().viewport;
    view.direction = AcGeVector3d(1, -2, 3);
    view.target = AcGePoint3d(10, 20, 30);
    view.twist = 0.5;
    // The empty answer takes the default in angle brackets, "World" is a keyword in full, and "u"
    // is Ucs shortened and in lower case. All three must end in the same view.
    for (const char* answer : {"", "World", "u"}) {
        whenPrompted({{QStringLiteral("Enter an option [Current ucs/Ucs/World] <Current>: "), [&] {
                           type(QString::fromLatin1(answer));
                       }}});
        type(QStringLiteral("PLAN"));
        // Direction, twist and target are set to fixed values and compared exactly; the centre is
        // computed and gets a tolerance.
        EXPECT_EQ(view.direction, AcGeVector3d::kZAxis) << answer;
        EXPECT_EQ(view.twist, 0.0) << answer;
        EXPECT_EQ(view.target, AcGePoint3d::kOrigin) << answer;
        const AcGePoint3d centre = viewCentre();
        EXPECT_NEAR(centre.x, 100, 1e-6) << answer;
        EXPECT_NEAR(centre.y, 50, 1e-6) << answer;
        // The 320 x 240 view: the width binds, 200 units across.
        EXPECT_NEAR(view.width(), 200, 1e-6) << answer;
    }
}

TEST_F(MenuTest, ViewZoomWindowAndPanTakeTheirPointsAtTheCommandLine) {
    showWindow(0, 0, 100, 100);
    // Both answers are set up before the item is triggered, because the prompts come up while it
    // runs.
    whenPrompted({
        {QStringLiteral("Specify first corner: "),
         [&] {
             type(QStringLiteral("10,10"));
         }},
        {QStringLiteral("Specify opposite corner: "),
         [&] {
             type(QStringLiteral("30,20"));
         }},
    });
    trigger("View", "Zoom Window");
    AcGePoint3d centre = viewCentre();
    // The middle of the corners 10,10 and 30,20.
    EXPECT_NEAR(centre.x, 20, 1e-6);
    EXPECT_NEAR(centre.y, 15, 1e-6);
    const double size = viewSize();
    whenPrompted({
        {QStringLiteral("Specify base point: "),
         [&] {
             type(QStringLiteral("0,0"));
         }},
        {QStringLiteral("Specify second point: "),
         [&] {
             type(QStringLiteral("5,-2"));
         }},
    });
    trigger("View", "Pan");
    centre = viewCentre();
    // The drawing moves from the base point to the second by (5, -2), so the centre of the view
    // moves the other way: 20 - 5 = 15 and 15 + 2 = 17. The scale must stay as it was.
    EXPECT_NEAR(centre.x, 15, 1e-6);
    EXPECT_NEAR(centre.y, 17, 1e-6);
    EXPECT_DOUBLE_EQ(viewSize(), size);
}

TEST_F(MenuTest, AZoomFromTheMenuRunsInsideAWaitingPrompt) {
    addAskPoint();
    addLine({0, 0, 0}, {40, 20, 0});
    showWindow(500, 500, 10, 10);
    QString resumed;
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       trigger("View", "Zoom Extents");
                       // Read after the zoom and before the answer: the waiting command must have
                       // its prompt back.
                       resumed = commandLine().prompt();
                       type(QStringLiteral("2,2"));
                   }}});
    type(QStringLiteral("ASKPOINT"));
    EXPECT_EQ(pointAnswer_.status, RTNORM);
    EXPECT_EQ(utf8(resumed), "Where: ");
    // The middle of 0 to 40. The view began near 500, so the zoom really ran while the point was
    // awaited.
    EXPECT_NEAR(viewCentre().x, 20, 1e-6);
}

TEST_F(MenuTest, AFileItemCancelsAWaitingPromptAndRunsAfterIt) {
    addAskPoint();
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       // No point is typed here: unlike the zoom, New does not run inside the
                       // waiting command, but ends it.
                       trigger("File", "New");
                   }}});
    type(QStringLiteral("ASKPOINT"));
    // The settling inside trigger still happened within the prompt. New runs after the cancelled
    // command has ended, so the events need another turn here.
    settle();
    EXPECT_EQ(pointAnswer_.status, RTCAN);
    EXPECT_EQ(documents().documentCount(), 2);
    EXPECT_EQ(window().tabs().count(), 2);
}

TEST_F(MenuTest, ToolsLoadApplicationAsksForAModule) {
    // A cancelled dialog is enough, since only the question is under test; no module gets loaded.
    dialogs_.answerFileDialog(std::nullopt);
    trigger("Tools", "Load Application");
    ASSERT_EQ(dialogs_.fileRequests().size(), 1U);
    EXPECT_EQ(dialogs_.fileRequests()[0].kind, platform::dialogs::FileDialogKind::Open);
    EXPECT_EQ(utf8(dialogs_.fileRequests()[0].defaultExtension), "arx");
    // The modules are built beside the program (this test's program, here).
    EXPECT_EQ(std::filesystem::path(dialogs_.fileRequests()[0].initialFolder),
              std::filesystem::path(KZP_BINARY_DIR) / "bin");
    EXPECT_TRUE(commandLine().history().contains(QStringLiteral("Command: _APPLOAD")));
}

TEST_F(MenuTest, FileExitClosesTheWindowAndCancelsWhatWaits) {
    addAskPoint();
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       trigger("File", "Exit");
                   }}});
    type(QStringLiteral("ASKPOINT"));
    // The waiting command is told of the cancel and returns, so the typed command ends before the
    // window is checked.
    EXPECT_EQ(pointAnswer_.status, RTCAN);
    EXPECT_FALSE(window().isVisible());
}

} // namespace
} // namespace gui::test
