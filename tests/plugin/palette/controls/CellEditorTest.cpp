// The cell editor: what a typed text becomes with each ending, what the owner is told, where
// the editor lies and grows, the keys it keeps from the dialog, and the cells it refuses.
#include "ControlsFixture.h"
#include "host/gui/automation/UiCommands.h"
#include "plugin/palette/controls/CListCellEdit.h"

#include <QShortcut>
#include <QTest>

namespace controls::test {
namespace {

// Enter and Esc are keys sent to the editor itself. The two clicks go through the dialog's window,
// so the editor is not touched directly and the edit has to end because the user turned elsewhere.
enum class Ending { Enter, Esc, ClickOtherCell, ClickDrawing };

// One edit of a cell in row 2. The cell is set to oldText first, so no case depends on the result
// of the one before it.
struct EditRow {
    const char* name;
    int column;
    QString oldText;
    QString typed; // replaces the editor's selected start text; empty: the text deleted
    Ending ending;
    QString cell;                // the cell's text afterwards
    // No value stands for a cancelled edit, which differs from an empty text: emptying column 3
    // and pressing Enter tells the owner "", Esc tells it std::nullopt.
    std::optional<QString> told; // the owner's text
};

const EditRow kEditRows[] = {
    {"decimals normalised", 1, "101.25", "12.50", Ending::Enter, "12.5", "12.5"},
    {"integer", 1, "101.25", "7", Ending::Enter, "7", "7"},
    {"the leading number", 1, "101.25", "1-2", Ending::Enter, "1", "1"},
    {"a letter is refused", 1, "101.25", "12a", Ending::Enter, "101.25", "101.25"},
    {"refused, the old text normalised", 1, "101.250", "12a", Ending::Enter, "101.25", "101.25"},
    {"empty is refused", 1, "101.25", "", Ending::Enter, "101.25", "101.25"},
    {"a free column keeps blanks", 3, "old", "  a note  with blanks ", Ending::Enter,
     "  a note  with blanks ", "  a note  with blanks "},
    {"a free column takes empty", 3, "old", "", Ending::Enter, "", ""},
    {"Esc keeps the old text", 1, "101.25", "12.5", Ending::Esc, "101.25", std::nullopt},
    {"Esc in a free column", 3, "old", "new", Ending::Esc, "old", std::nullopt},
    {"a click on another cell commits", 1, "101.25", "55.125", Ending::ClickOtherCell, "55.125",
     "55.125"},
    {"three decimals at most", 1, "101.25", "55.1256", Ending::ClickOtherCell, "55.126", "55.126"},
    {"a click in the drawing commits", 3, "old", "clicked away", Ending::ClickDrawing,
     "clicked away", "clicked away"},
};

class CellEditor : public ListTest {
protected:
    // Ends the edit and lets Qt finish it. The editor deletes itself on the way, so the reference
    // passed in must not be used after this returns.
    void end(CListCellEdit& editor, Ending ending) {
        switch (ending) {
        case Ending::Enter:
            QTest::keyClick(&editor, Qt::Key_Return);
            break;
        case Ending::Esc:
            QTest::keyClick(&editor, Qt::Key_Escape);
            break;
        case Ending::ClickOtherCell:
            // Cell (4, 5) is never the one being edited, but it needs at least five rows; the
            // caller fills six.
            clickAt(cellInWindow(4, 5).center());
            break;
        case Ending::ClickDrawing:
            // The drawing is a direct child of the dialog, so its geometry is already in window
            // coordinates and needs no mapping.
            clickAt(drawing_->geometry().center());
            break;
        }
        settle();
    }
};

TEST_F(CellEditor, TypedTextsAndEndings) {
    fill(6);
    for (const EditRow& row : kEditRows) {
        SCOPED_TRACE(row.name);
        // The same list serves every row of the table, so earlier reports must go before "told
        // once" can be counted.
        ended_.clear();
        list_->SetItemText(2, row.column, row.oldText);
        CListCellEdit* editor = list_->OpenCellEditor(2, row.column);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), row.oldText) << "the cell's text when none is given";
        EXPECT_EQ(editor->selectedText(), row.oldText) << "all selected";
        // Typing an empty string would send no key and leave the selected old text in place;
        // Delete removes the selection instead.
        if (row.typed.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Delete);
        } else {
            QTest::keyClicks(editor, row.typed);
        }
        end(*editor, row.ending);
        EXPECT_EQ(list_->GetItemText(2, row.column), row.cell);
        ASSERT_EQ(ended_.size(), 1u) << "the owner is told once";
        EXPECT_EQ(ended_[0].row, 2);
        EXPECT_EQ(ended_[0].column, row.column);
        EXPECT_EQ(ended_[0].text, row.told);
        EXPECT_TRUE(list_->viewport()->findChildren<CListCellEdit*>().isEmpty())
            << "the editor deleted itself";
        // The click count is not reset between rows, so this also covers the endings of all
        // earlier rows.
        EXPECT_EQ(okClicks_, 0) << "Enter never reaches the dialog's default button";
        EXPECT_TRUE(dialog_.isVisible()) << "Esc never closes the dialog";
    }
}

// Column -1 sets the characters for every column at once, and an empty set lifts the limit for the
// column named. A limited column also normalises its text as a number, which is how "007" becomes
// "7".
TEST_F(CellEditor, AllowedCharactersForEveryColumnOrOne) {
    fill(3);
    const auto typeInto = [this](int column, const QString& typed) {
        CListCellEdit* editor = list_->OpenCellEditor(0, column, QStringLiteral("5"));
        // The lambda returns a value, so ASSERT_NE cannot be used in it; the null check below
        // guards the typing instead.
        EXPECT_NE(editor, nullptr);
        if (editor != nullptr) {
            QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        settle();
        return list_->GetItemText(0, column);
    };
    list_->SetItemText(0, 3, QStringLiteral("5"));
    list_->SetColumnCharset(QStringLiteral("0123456789"), -1);
    EXPECT_EQ(typeInto(3, QStringLiteral("1.5")), QStringLiteral("5")) << "every column";
    EXPECT_EQ(typeInto(5, QStringLiteral("007")), QStringLiteral("7"));
    list_->SetColumnCharset(QString(), 3);
    EXPECT_EQ(typeInto(3, QStringLiteral("1.5")), QStringLiteral("1.5")) << "column 3 free again";
    // The list has columns 0 to 5, and -1 means all of them. If 100 or -2 were taken for "all",
    // column 5 would lose its limit and accept the "x" typed next.
    list_->SetColumnCharset(QString(), 100);
    list_->SetColumnCharset(QString(), -2);
    // The editor was opened with "5", yet the refused text gives "7": the fallback is the cell's
    // own text, not the editor's start text.
    EXPECT_EQ(typeInto(5, QStringLiteral("x")), QStringLiteral("7")) << "100 and -2 ignored";
}

TEST_F(CellEditor, OpensOverTheCellWithItsStartText) {
    fill(6);
    CListCellEdit* editor = list_->OpenCellEditor(3, 1, QStringLiteral("101.75"));
    ASSERT_NE(editor, nullptr);
    const int left = list_->columnViewportPosition(1);
    // The editor begins 4 pixels inside the cell and reaches one pixel past its last one. For the
    // 50 pixel column the width is 50 + 1 - 4 = 47, so it covers left + 4 to left + 50.
    EXPECT_EQ(editor->geometry(), QRect(left + 4, list_->rowViewportPosition(3),
                                        list_->columnWidth(1) + 1 - 4, list_->rowHeight(3)));
    EXPECT_EQ(editor->text(), QStringLiteral("101.75"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("101.75"));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->font(), list_->font());
    EXPECT_EQ(editor->objectName(), QStringLiteral("ctl1001"));
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Taking the focus away ends the first edit before the next one opens.
    list_->setFocus();
    settle();

    // The editor takes its alignment from the column: SetUp makes column 1 left-aligned and column
    // 3 centred.
    CListCellEdit* centred = list_->OpenCellEditor(3, 3);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(CellEditor, ReachesNoFurtherThanTheClientArea) {
    fill(3);
    // Columns 0 to 4 take 25 + 50 + 30 + 50 + 30 = 185 pixels, so column 5 starts in sight and
    // would end at 585 in a list 300 wide.
    list_->setColumnWidth(5, 400); // the last column runs past the list's right edge
    CListCellEdit* editor = list_->OpenCellEditor(1, 5);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry().right(), list_->viewport()->width() - 1);
    EXPECT_EQ(editor->x(), list_->columnViewportPosition(5) + 4);
}

TEST_F(CellEditor, ScrollsARowOutOfSightIntoView) {
    fill(40);
    // Rows are 20 pixels high, so row 35 starts at 700. Without this check the test could pass
    // with nothing to scroll.
    ASSERT_GT(list_->rowViewportPosition(35), list_->viewport()->height());
    CListCellEdit* editor = list_->OpenCellEditor(35, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(list_->viewport()->rect().contains(editor->geometry().center()));
    // The row's position is read after opening, so it already includes the scrolling; an editor
    // placed before the scroll would fail here.
    EXPECT_EQ(editor->y(), list_->rowViewportPosition(35));
}

TEST_F(CellEditor, ScrollsACellRightOfTheClientAreaIntoView) {
    fill(3);
    list_->setColumnWidth(4, 400); // column 5 starts past the list's right edge
    ASSERT_GT(list_->columnViewportPosition(5), list_->viewport()->width());
    CListCellEdit* editor = list_->OpenCellEditor(1, 5);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(editor->x(), 0);
    EXPECT_LT(editor->x(), list_->viewport()->width());
    EXPECT_EQ(editor->x(), list_->columnViewportPosition(5) + 4) << "placed on the scrolled cell";
}

TEST_F(CellEditor, WidensAsTheTextGrowsUpToTheListsEdge) {
    fill(3);
    CListCellEdit* editor = list_->OpenCellEditor(1, 3, QStringLiteral("x"));
    ASSERT_NE(editor, nullptr);
    const int start = editor->width();
    QTest::keyClicks(editor, QStringLiteral("a longer note"));
    EXPECT_GT(editor->width(), start);
    // The editor uses the list's font, so the list's metrics measure its text.
    const int needed = QFontMetrics(list_->font()).horizontalAdvance(editor->text());
    EXPECT_GE(editor->width(), needed) << "what was typed stays in sight";
    QTest::keyClicks(editor, QString(60, QLatin1Char('w')));
    EXPECT_EQ(editor->geometry().right(), list_->viewport()->width() - 1);
    EXPECT_EQ(editor->x(), list_->columnViewportPosition(3) + 4) << "grows to the right only";
}

// Shortcuts of the dialog would otherwise take these keys before the focused editor saw them, so
// both sides are checked: the editor acts on the key and no shortcut fires.
TEST_F(CellEditor, DeleteAndCtrlKeysStayInTheEditor) {
    fill(3);
    int shortcuts = 0;
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Delete), QKeySequence("Ctrl+A")}) {
        auto* shortcut = new QShortcut(keys, &dialog_);
        QObject::connect(shortcut, &QShortcut::activated, [&shortcuts] { ++shortcuts; });
    }
    CListCellEdit* editor = list_->OpenCellEditor(1, 3, QStringLiteral("abc"));
    ASSERT_NE(editor, nullptr);
    // The editor opens with all its text selected. End drops that selection, so Ctrl+A has
    // something to prove.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("abc")) << "Ctrl+A selected all";
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QString()) << "Delete deleted";
    EXPECT_EQ(shortcuts, 0);
}

TEST_F(CellEditor, RefusesCellsThatCannotBeEdited) {
    fill(3);
    // Widths of 4 and 5 pixels stand on either side of the limit for opening an editor.
    list_->setColumnWidth(4, 4);
    list_->setColumnWidth(2, 5);
    struct Row {
        const char* name;
        int row;
        int column;
        bool opens;
    };
    const Row rows[] = {
        {"no row", -1, 1, false},
        {"past the last row", 3, 1, false},
        {"past the last column", 0, 6, false},
        {"negative column", 0, -1, false},
        {"narrower than 5 pixels", 0, 4, false},
        {"5 pixels", 0, 2, true},
        {"the last row", 2, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CListCellEdit* editor = list_->OpenCellEditor(row.row, row.column);
        EXPECT_EQ(editor != nullptr, row.opens);
        // Ends an editor that did open, so the next row starts without one.
        list_->setFocus();
        settle();
    }
}

TEST_F(CellEditor, OpeningAnotherEndsTheFirst) {
    fill(3);
    CListCellEdit* first = list_->OpenCellEditor(0, 1);
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, QStringLiteral("5"));
    // The second editor opens while the first still has the focus and before any events run. The
    // first must commit its "5" without taking the focus back from the second.
    CListCellEdit* second = list_->OpenCellEditor(1, 3);
    ASSERT_NE(second, nullptr);
    settle();
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].text, std::optional<QString>(QStringLiteral("5")));
    EXPECT_EQ(list_->GetItemText(0, 1), QStringLiteral("5"));
    EXPECT_TRUE(second->hasFocus());
}

// The rows go while an edit is open (the owner refills the list): the edit is cancelled, and its
// text lands on none of the rows that are filled again.
TEST_F(CellEditor, DeletingAllItemsCancelsAnOpenEdit) {
    fill(3);
    CListCellEdit* editor = list_->OpenCellEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("55"));
    list_->DeleteAllItems();
    // The rows return before any events are processed, so row 1 exists again when the rest of the
    // edit is handled. A late commit would then show as 55 instead of 101.
    fill(3);
    settle();
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].text, std::nullopt);
    EXPECT_EQ(list_->GetItemText(1, 1), QStringLiteral("101"));
    EXPECT_TRUE(list_->findChildren<CListCellEdit*>().isEmpty());
    EXPECT_TRUE(list_->hasFocus());
    // A click elsewhere commits an open edit, so a cancelled editor that was still listening would
    // report a second end here.
    clickAt(drawing_->geometry().center());
    EXPECT_EQ(ended_.size(), 1u) << "the edit ended once";
}

TEST_F(CellEditor, ScriptsTypeIntoItByItsControlId) {
    fill(3);
    QString printed;
    automation::UiCommands commands([&printed](std::u16string_view text) {
        printed += QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    });
    ASSERT_NE(list_->OpenCellEditor(1, 1), nullptr);
    // The start text is selected, so the typed keys replace it; Enter then normalises 12.500 to
    // 12.5.
    EXPECT_TRUE(commands.run(u"-UI KEYS 1001 12.500")) << printed.toStdString();
    EXPECT_TRUE(commands.run(u"-UI KEY 1001 ENTER")) << printed.toStdString();
    EXPECT_EQ(list_->GetItemText(1, 1), QStringLiteral("12.5"));
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].text, std::optional<QString>(QStringLiteral("12.5")));
    // No settle() comes before the checks, so the edit has to be over, and its id no longer found,
    // once the ENTER line has run.
    EXPECT_FALSE(commands.run(u"-UI KEYS 1001 7")) << "the editor is gone";
}

} // namespace
} // namespace controls::test
