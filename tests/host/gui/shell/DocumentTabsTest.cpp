// The documents' tabs: one per drawing made or opened, a selected tab activates its document
// (the document manager's reactors hear it), and a closed tab closes its document.
#include "ShellFixture.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/gui/DrawingWidget.h"
#include "platform/dialogs/RecordingDialogs.h"

#include <QAbstractButton>
#include <QTabBar>
#include <QTest>

namespace gui::test {
namespace {

// The events of the document manager, each with its document's file name.
class EventLog : public AcApDocManagerReactor {
public:
    // The overrides only append, so the log keeps the order in which the manager called the
    // reactor and a test can compare whole sequences.
    void documentToBeDeactivated(AcApDocument* doc) override { add("toBeDeactivated", doc); }
    void documentToBeActivated(AcApDocument* doc) override { add("toBeActivated", doc); }
    void documentBecameCurrent(AcApDocument* doc) override { add("becameCurrent", doc); }
    void documentActivated(AcApDocument* doc) override { add("activated", doc); }
    void documentToBeDestroyed(AcApDocument* doc) override { add("toBeDestroyed", doc); }

    // An entry is the event, a blank and the file name, such as "becameCurrent Drawing1.dxf".
    // Tests that compare the whole list clear it first, because the commands that set the scene
    // can log as well.
    std::vector<std::string> events;

private:
    void add(const char* event, AcApDocument* doc) {
        // The name is copied into the entry during the call, so the entry of a document about to
        // be destroyed stays readable once the document is gone.
        events.push_back(std::string(event) + " " + utf8(doc->fileName()));
    }
};

class DocumentTabsTest : public ShellTest {
protected:
    // The reactor joins after the base has set up, so whatever that does to the documents is not
    // in the log.
    void SetUp() override {
        ShellTest::SetUp();
        documents().addReactor(&log_);
    }
    void TearDown() override {
        // The manager was given the address of a member of this fixture, so it has to drop it
        // before the fixture is destroyed.
        documents().removeReactor(&log_);
        ShellTest::TearDown();
    }

    QTabBar& tabs() { return window().tabs(); }
    // The texts from left to right; comparing the whole list checks number, order and names at
    // once.
    QStringList tabTexts() {
        QStringList texts;
        for (int i = 0; i < tabs().count(); ++i) {
            texts << tabs().tabText(i);
        }
        return texts;
    }
    // A real mouse click in the middle of the tab, so the bar's own handling of a selection runs,
    // which setting its index would bypass. The index must be that of an existing tab.
    void clickTab(int index) {
        QTest::mouseClick(&tabs(), Qt::LeftButton, Qt::NoModifier, tabs().tabRect(index).center());
    }
    // Whether the view shows doc's drawing.
    bool viewShows(AcApDocument* doc) {
        // The databases are compared by address: this tells which document the editor's context
        // works on, not what is painted.
        return app_.editor().context()->database() == doc->database();
    }

    EventLog log_;
};

TEST_F(DocumentTabsTest, EachNewOrOpenedDrawingHasItsTabSelected) {
    const std::filesystem::path folder = scratchFolder("open");
    const std::u16string small = (folder / "small.dxf").u16string();
    addLine({0, 0, 0}, {10, 10, 0});
    platform::dialogs::RecordingDialogs dialogs;
    const platform::dialogs::InstalledUserDialogs installed(dialogs);
    // A drawing saved under another name shows it on its tab.
    dialogs.answerFileDialog(small);
    type(QStringLiteral("SAVEAS"));
    EXPECT_EQ(tabTexts(), QStringList({"small.dxf"}));
    dialogs.answerFileDialog(small);
    // NEW asks for no file. The two requests counted below are those of SAVEAS and OPEN, so the
    // answer queued above is still there for OPEN.
    type(QStringLiteral("NEW"));
    type(QStringLiteral("OPEN"));
    EXPECT_EQ(documents().documentCount(), 3);
    // A file that is already open gets a second document and a second tab of the same name. The
    // numbering also goes on to Drawing2 although the first drawing has been renamed.
    EXPECT_EQ(tabTexts(), QStringList({"small.dxf", "Drawing2.dxf", "small.dxf"}));
    EXPECT_EQ(tabs().currentIndex(), 2);
    EXPECT_EQ(utf8(tabs().tabToolTip(2)), utf8(small));
    ASSERT_EQ(dialogs.fileRequests().size(), 2U);
    EXPECT_EQ(dialogs.fileRequests()[1].kind, platform::dialogs::FileDialogKind::Open);
    AcApDocument* opened = documents().curDocument();
    EXPECT_EQ(utf8(opened->fileName()), utf8(small));
    EXPECT_TRUE(viewShows(opened));
}

TEST_F(DocumentTabsTest, SelectingATabActivatesItsDocumentOnce) {
    type(QStringLiteral("NEW"));
    type(QStringLiteral("NEW"));
    // In the order of their making, which is also that of the tabs, so a tab's index serves as an
    // index here too.
    const std::vector<AcApDocument*> docs = documents().documents();
    ASSERT_EQ(docs.size(), 3U);
    ASSERT_EQ(tabTexts(), QStringList({"Drawing1.dxf", "Drawing2.dxf", "Drawing3.dxf"}));
    // The cases build on one another: each starts from the tab the one before selected, the first
    // from Drawing3, which the last NEW made current. The second click on tab 1 hits the selected
    // tab and must log nothing.
    const struct {
        int tab;
        std::vector<std::string> events;
    } cases[] = {
        {0,
         {"toBeDeactivated Drawing3.dxf", "toBeActivated Drawing1.dxf",
          "becameCurrent Drawing1.dxf", "activated Drawing1.dxf"}},
        {1,
         {"toBeDeactivated Drawing1.dxf", "toBeActivated Drawing2.dxf",
          "becameCurrent Drawing2.dxf", "activated Drawing2.dxf"}},
        {1, {}},
        {2,
         {"toBeDeactivated Drawing2.dxf", "toBeActivated Drawing3.dxf",
          "becameCurrent Drawing3.dxf", "activated Drawing3.dxf"}},
    };
    for (const auto& c : cases) {
        log_.events.clear();
        clickTab(c.tab);
        settle();
        AcApDocument* expected = docs[static_cast<std::size_t>(c.tab)];
        EXPECT_EQ(documents().curDocument(), expected) << c.tab;
        EXPECT_EQ(tabs().currentIndex(), c.tab);
        EXPECT_EQ(log_.events, c.events) << c.tab;
        EXPECT_TRUE(viewShows(expected)) << c.tab;
    }
}

TEST_F(DocumentTabsTest, TheTabFollowsADocumentActivatedElsewhere) {
    type(QStringLiteral("NEW"));
    AcApDocument* first = documents().documents().front();
    // NEW has left Drawing2 current, so this is a real change, made through the manager and not
    // through the tab bar.
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_TRUE(viewShows(first));
    // Following the manager is no selection of the user's: no second activation.
    EXPECT_EQ(std::count(log_.events.begin(), log_.events.end(), "activated Drawing1.dxf"), 1);
}

TEST_F(DocumentTabsTest, ClosingATabClosesItsDocument) {
    type(QStringLiteral("NEW"));
    type(QStringLiteral("NEW"));
    const std::vector<AcApDocument*> docs = documents().documents();
    ASSERT_TRUE(tabs().tabsClosable());
    // A tab that is not current: the current drawing stays.
    QAbstractButton* close =
        qobject_cast<QAbstractButton*>(tabs().tabButton(0, QTabBar::RightSide));
    // The style decides on which side the close button sits; with one that puts it on the left
    // there is none here and the test stops.
    ASSERT_NE(close, nullptr);
    log_.events.clear();
    close->click();
    settle();
    // No deactivation and no activation, because Drawing3 was current before and stays so.
    EXPECT_EQ(log_.events, std::vector<std::string>{"toBeDestroyed Drawing1.dxf"});
    EXPECT_EQ(tabTexts(), QStringList({"Drawing2.dxf", "Drawing3.dxf"}));
    EXPECT_EQ(documents().curDocument(), docs[2]);
    // The same drawing as before: its index fell from 2 to 1 when the tab to its left went.
    EXPECT_EQ(tabs().currentIndex(), 1);
    // The current one: the last other drawing becomes current, and its tab selected.
    close = qobject_cast<QAbstractButton*>(tabs().tabButton(1, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    close->click();
    settle();
    EXPECT_EQ(tabTexts(), QStringList({"Drawing2.dxf"}));
    // docs[1] is Drawing2, the only one left. docs[0] and docs[2] point to closed documents by now
    // and may not be followed.
    EXPECT_EQ(documents().curDocument(), docs[1]);
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_TRUE(viewShows(docs[1]));
}

TEST_F(DocumentTabsTest, ATabIsNotClosedWhileACommandWorksInItsDocument) {
    addAskPoint();
    QStringList whileWaiting;
    whenPrompted({{QStringLiteral("Where: "), [&] {
                       auto* close =
                           qobject_cast<QAbstractButton*>(tabs().tabButton(0, QTabBar::RightSide));
                       ASSERT_NE(close, nullptr);
                       close->click();
                       // Taken while the prompt still waits and compared after the command has
                       // ended, so it shows the tab outlived the click itself.
                       whileWaiting = tabTexts();
                       type(QStringLiteral("1,1"));
                   }}});
    type(QStringLiteral("ASKPOINT"));
    // The refused close did not cancel the prompt either: the point typed after it was still
    // accepted.
    EXPECT_EQ(pointAnswer_.status, RTNORM);
    EXPECT_EQ(whileWaiting, QStringList({"Drawing1.dxf"}));
    EXPECT_EQ(documents().documentCount(), 1);
    EXPECT_TRUE(commandLine().history().contains(QStringLiteral("cannot be closed now")))
        << utf8(commandLine().history());
}

} // namespace
} // namespace gui::test
