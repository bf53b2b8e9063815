// The palette and the documents: the data-file buttons with their dialogs and messages, a round
// trip into another drawing, switching drawings, and closing the last one.
#include "PaletteFixture.h"
#include "plugin/frame/DocData.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/resources/ResourceIds.h"

#include <QLineEdit>
#include <QTableWidget>
#include <fstream>

namespace palettetest {
namespace {

// What both tabs show, whichever is in front.
struct Shown {
    // Stays 0 when the data tab has no point list, so a 0 in a test can mean an empty list or none
    // at all.
    int rows = 0;
    QString xScale;
    QString title;
};

class PaletteDocuments : public PaletteTest {
protected:
    // Reads the controls themselves and not the record. Comparing the result with docData()
    // therefore tells whether a tab was reloaded after the record changed.
    Shown shown() {
        Shown result;
        if (auto* list = GetDlgItem<QTableWidget>(hostDialog().dataTab(), IDC_POINT_LIST)) {
            result.rows = list->rowCount();
        }
        CDrawDlg& draw = hostDialog().drawTab();
        result.xScale = GetDlgItem<QLineEdit>(draw, IDC_X_SCALE)->text();
        result.title = GetDlgItem<QLineEdit>(draw, IDC_PM_NAME)->text();
        return result;
    }
    // The name may hold folders as well, as "no/such/folder.txt" does. Nothing is created here.
    std::u16string path(const char* name) const { return (folder() / name).u16string(); }
};

// Saves a filled record from one drawing and reads the file into a second, empty one. The scale
// and the title differ from the defaults, so that they can only come from the file.
TEST_F(PaletteDocuments, ARoundTripIntoAnotherDrawingReloadsBothTabs) {
    vexa();
    fillPoints();
    docData().XScale = 2000;
    docData().strPmName = u"A-A剖面";
    // The answer must be in place before the click, which asks for it.
    dialogs_.answerFileDialog(path("section.txt"));
    ASSERT_TRUE(ui(u"-UI CLICK 104"));
    ASSERT_EQ(dialogs_.fileRequests().size(), 1u);
    const platform::dialogs::FileDialogRequest& save = dialogs_.fileRequests().front();
    EXPECT_EQ(save.kind, platform::dialogs::FileDialogKind::Save);
    EXPECT_EQ(utf8(save.filter), "Data File(*.txt)|*.txt||");
    EXPECT_EQ(utf8(save.initialName), "*.txt");
    EXPECT_EQ(utf8(save.defaultExtension), "*.txt");
    EXPECT_TRUE(save.hideReadOnly && save.overwritePrompt);

    // The first drawing keeps its 4 points. The 0 rows seen here prove that the 4 rows after the
    // import are not left over from it.
    documents().newDocument();
    EXPECT_EQ(shown().rows, 0) << "the new drawing's record is shown";
    dialogs_.answerFileDialog(path("section.txt"));
    ASSERT_TRUE(ui(u"-UI CLICK 103"));
    // The list of requests keeps the save dialog at its front, so the open dialog is read from the
    // back.
    EXPECT_EQ(dialogs_.fileRequests().back().kind, platform::dialogs::FileDialogKind::Open);
    EXPECT_FALSE(dialogs_.fileRequests().back().overwritePrompt);
    ASSERT_EQ(docData().vecData.size(), 4u);
    EXPECT_EQ(docData().vecLayer, (std::vector<std::u16string>{u"DGX", u"SQX"}));
    const Shown imported = shown();
    EXPECT_EQ(imported.rows, 4);
    EXPECT_EQ(imported.xScale, QStringLiteral("2000"));
    EXPECT_EQ(imported.title, QStringLiteral("A-A剖面"));
    // The comparison is exact: the height has to come out of the text file as the same double as
    // the literal 97.3.
    EXPECT_EQ(docData().dMaxHigh, 97.3) << "the drawing tab computed the imported range";
    EXPECT_TRUE(dialogs_.messages().empty());
}

struct RefusedFile {
    const char* name;
    // Only the first letter is read: 'i' clicks 103, anything else clicks 104.
    const char* button;
    std::optional<std::string> content; // none: no such file
    // Relative to the test folder. It is both the dialog's answer and, when there is content, the
    // file written beforehand.
    const char* answer;
    const char* message;
};

class RefusedFiles : public PaletteDocuments, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFiles, ShowTheirMessageAndChangeNothing) {
    const RefusedFile& row = GetParam();
    // The record needs points before the click: with an empty one, a refused import that cleared
    // the list would go unnoticed.
    fillPoints();
    vexa();
    if (row.content) {
        // Binary mode keeps the \r\n of the row as it is. The stream is a temporary, so the file
        // is closed before the click reads it.
        std::ofstream(folder() / row.answer, std::ios::binary) << *row.content;
    }
    const std::size_t points = docData().vecData.size();
    dialogs_.answerFileDialog(path(row.answer));
    ASSERT_TRUE(ui(std::u16string(u"-UI CLICK ") + (row.button[0] == 'i' ? u"103" : u"104")));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    // The system's message, as many lines of it as the row gives: a refused import says the
    // line at fault under it, a failed save its cause.
    const std::string text = utf8(dialogs_.messages().front().text);
    const std::string wanted = row.message;
    // The search starts behind the wanted text, so a line break inside it is not taken for the
    // end. With one wanted line, a second line in the text is cut off; a longer first line is kept
    // and fails. If no break follows, the whole text is compared.
    const std::size_t end = text.find('\n', wanted.size());
    EXPECT_EQ(text.substr(0, end), wanted) << text;
    EXPECT_EQ(docData().vecData.size(), points);
    EXPECT_EQ(shown().rows, static_cast<int>(points));
    EXPECT_EQ(docData().XScale, 500);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, RefusedFiles,
    ::testing::Values(
        RefusedFile{"NoSuchFile", "import", std::nullopt, "missing.txt", "文件导入失败"},
        RefusedFile{"AnotherFormat", "import", "kzp3.0\r\n2000.000,2000.000,500.000,x,\r\n0\r\n",
                    "other.txt", "非本软件数据格式文件\n第 1 行有误"},
        RefusedFile{"NoFolderToSaveIn", "export", std::nullopt, "no/such/folder.txt",
                    "保存文件失败"}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return info.param.name; });

// The first run of the command fills the current record from the registry: the records are
// changed after it.
TEST_F(PaletteDocuments, SwitchingDrawingsReloadsBothTabsFromTheActiveRecord) {
    AcApDocument* first = documents().curDocument();
    // The new drawing becomes the current one, so the docData() calls below write to its record
    // until the first is activated.
    AcApDocument* second = documents().newDocument();
    vexa();
    docData().strPmName = u"二号";
    docData().XScale = 800;
    g_DocData.docData(first).strPmName = u"一号";
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    // Goes to the first drawing, now active; the second keeps its empty list.
    fillPoints();
    // Leaving and coming back makes the tabs load the first record as it is with the points.
    ASSERT_EQ(documents().activateDocument(second), Acad::eOk);
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    Shown now = shown();
    EXPECT_EQ(now.rows, 4);
    EXPECT_EQ(now.title, QStringLiteral("一号"));
    // The first record's scale was not touched. An 800 here would be left over from the second
    // drawing.
    EXPECT_EQ(now.xScale, QStringLiteral("500"));
    ASSERT_EQ(documents().activateDocument(second), Acad::eOk);
    now = shown();
    EXPECT_EQ(now.rows, 0);
    EXPECT_EQ(now.title, QStringLiteral("二号"));
    EXPECT_EQ(now.xScale, QStringLiteral("800"));
}

TEST_F(PaletteDocuments, ClosingTheLastDrawingHidesThePaletteSetUntilVexa) {
    documents().newDocument();
    vexa();
    ASSERT_TRUE(g_pPaletteSet->isVisible());
    // curDocument() is asked anew for each close, since the drawing closed before is gone.
    ASSERT_EQ(documents().closeDocument(documents().curDocument()), Acad::eOk);
    EXPECT_TRUE(g_pPaletteSet->isVisible()) << "one drawing is still open";
    ASSERT_EQ(documents().closeDocument(documents().curDocument()), Acad::eOk);
    settle();
    EXPECT_FALSE(g_pPaletteSet->isVisible());
    documents().newDocument();
    settle();
    EXPECT_FALSE(g_pPaletteSet->isVisible()) << "a new drawing does not show it";
    EXPECT_EQ(shown().rows, 0);
    vexa();
    EXPECT_TRUE(g_pPaletteSet->isVisible());
}

// vexa() is not called here, so creating, activating and closing drawings all happen while the
// palette pointers are null.
TEST_F(PaletteDocuments, BeforeThePaletteExistsDocumentEventsChangeNothingVisible) {
    AcApDocument* first = documents().curDocument();
    documents().newDocument();
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    ASSERT_EQ(documents().closeDocument(first), Acad::eOk);
    EXPECT_EQ(g_pPaletteSet, nullptr);
    EXPECT_EQ(g_pPalette, nullptr);
}

} // namespace
} // namespace palettetest
