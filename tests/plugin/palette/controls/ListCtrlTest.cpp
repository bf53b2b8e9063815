// The list's own behaviour: row colours as painted, column widths fitted to their content, the
// wheel that scrolls only under the cursor, and cells found under a point.
#include "ControlsFixture.h"
#include "tests/support/Scratch.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace controls::test {
namespace {

const QColor kDeleted(190, 190, 190);
const QColor kDeletedText(104, 105, 109);
const QColor kOdd(207, 239, 238);

class ListCtrl : public ListTest {
protected:
    // What a column's content needs, as the view measures it (public on the base class).
    int contentWidth(int column) const {
        return static_cast<const QAbstractItemView*>(list_)->sizeHintForColumn(column);
    }
    // The background where row shows no text and no grid line: the middle of its empty
    // column 4.
    QColor background(const QImage& picture, int row) const {
        return picture.pixelColor(cellCentre(row, 4));
    }
    // Whether some pixel of the row's column-5 text has exactly colour (the list's font is
    // drawn without antialiasing for this).
    bool textDrawnIn(const QImage& picture, int row, const QColor& colour) const {
        const QRect cell = list_->visualRect(list_->model()->index(row, 5));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (picture.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(ListCtrl, RowColoursAsPaintedTheLastEntryWinning) {
    QFont font = list_->font();
    font.setStyleStrategy(QFont::NoAntialias);
    list_->setFont(font);
    fill(8);
    const QColor base = list_->palette().color(QPalette::Base);
    const QColor text = list_->palette().color(QPalette::Text);
    // As the data tab does: rows 1 to 4 deleted, then rows 1 and 2 restored by their parity;
    // row 3 gets a second entry.
    for (int row = 1; row <= 4; ++row) {
        list_->SetRowColors(row, kDeleted, kDeletedText);
    }
    list_->SetRowColors(1, kOdd, kDeletedText);
    list_->SetRowColors(2, base, text);
    list_->SetRowColors(3, QColor(250, 220, 120), QColor(200, 0, 0));
    settle();
    const QImage picture = listPicture();
    list_->grab().save(
        QString::fromStdString((testsupport::scratchFolder() / "rows.png").string()));

    struct Row {
        const char* name;
        int row;
        QColor background;
        QColor text;
    };
    const Row rows[] = {
        {"even default", 0, base, text},
        {"restored odd", 1, kOdd, kDeletedText},
        {"restored even", 2, base, text},
        {"the second of two entries", 3, QColor(250, 220, 120), QColor(200, 0, 0)},
        {"deleted", 4, kDeleted, kDeletedText},
        {"odd default", 5, kOdd, text},
        {"even default below", 6, base, text},
        {"odd default below", 7, kOdd, text},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(background(picture, row.row), row.background);
        EXPECT_TRUE(textDrawnIn(picture, row.row, row.text));
    }
    EXPECT_FALSE(textDrawnIn(picture, 4, text)) << "the deleted row's text is grey only";
}

TEST_F(ListCtrl, DeletingAllItemsForgetsTheColours) {
    fill(6);
    list_->SetRowColors(3, kDeleted, kDeletedText);
    list_->SetRowColors(4, kDeleted, kDeletedText);
    settle();
    ASSERT_EQ(background(listPicture(), 3), kDeleted);

    list_->DeleteAllItems();
    fill(6);
    QImage picture = listPicture();
    EXPECT_EQ(background(picture, 3), kOdd) << "refilled: the alternating defaults";
    EXPECT_EQ(background(picture, 4), list_->palette().color(QPalette::Base));

    // The same when the rows go by another way than DeleteAllItems.
    list_->SetRowColors(3, kDeleted, kDeletedText);
    list_->setRowCount(0);
    fill(6);
    EXPECT_EQ(background(listPicture(), 3), kOdd);

    // Removing some rows keeps the entries, which belong to row numbers.
    list_->SetRowColors(3, kDeleted, kDeletedText);
    list_->removeRow(0);
    settle();
    EXPECT_EQ(background(listPicture(), 3), kDeleted);
}

TEST_F(ListCtrl, ASelectedRowShowsTheSelection) {
    fill(4);
    list_->SetRowColors(1, kDeleted, kDeletedText);
    list_->selectRow(1);
    settle();
    const QColor highlight = list_->palette().color(QPalette::Highlight);
    const QColor shown = background(listPicture(), 1);
    EXPECT_NE(shown, kDeleted);
    EXPECT_EQ(shown, highlight);
}

TEST_F(ListCtrl, FitColumnWidthsNeverNarrowsAndStaysWithin10And140) {
    fill(3);
    list_->SetItemText(1, 3, QString(80, QLatin1Char('n'))); // a note of some 500 pixels
    list_->setColumnWidth(0, 25);
    list_->setColumnWidth(2, 200);
    list_->setColumnWidth(4, 4);
    ASSERT_LT(contentWidth(1), 50) << "precondition: 103 needs less than 50";
    ASSERT_GT(contentWidth(3), 300) << "precondition: the note needs over 300";
    const int numbers = contentWidth(0);
    list_->FitColumnWidths(-1);
    EXPECT_EQ(list_->columnWidth(0), std::max(25, numbers));
    EXPECT_EQ(list_->columnWidth(1), 50) << "50 needing less stays 50";
    EXPECT_EQ(list_->columnWidth(2), 140) << "wider than 140 is cut";
    EXPECT_EQ(list_->columnWidth(3), 140) << "needing 300 becomes 140";
    EXPECT_EQ(list_->columnWidth(4), 10) << "at least 10";
    EXPECT_EQ(list_->columnWidth(5), std::clamp(contentWidth(5), 50, 140));

    list_->DeleteAllItems();
    list_->setColumnWidth(1, 60);
    list_->FitColumnWidths(-1);
    EXPECT_EQ(list_->columnWidth(1), 60) << "no rows: nothing to fit";
}

TEST_F(ListCtrl, TheWheelScrollsOnlyUnderTheCursor) {
    fill(60);
    QScrollBar* bar = list_->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    list_->setFocus();
    settle();

    wheelAt(drawing_->geometry().center());
    EXPECT_EQ(bar->value(), 0) << "over the drawing, with the list focused";

    // A platform that gives the wheel to the focus widget wherever the cursor is.
    const QPoint elsewhere = dialog_.mapToGlobal(drawing_->geometry().center());
    QWheelEvent sentToList(QPointF(list_->viewport()->mapFromGlobal(elsewhere)), QPointF(elsewhere),
                           QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    QApplication::sendEvent(list_->viewport(), &sentToList);
    EXPECT_EQ(bar->value(), 0) << "the list itself refuses a wheel from elsewhere";
    EXPECT_TRUE(sentToList.isAccepted());

    drawing_->setFocus();
    settle();
    wheelAt(cellInWindow(2, 2).center());
    EXPECT_GT(bar->value(), 0) << "over the list";
    EXPECT_TRUE(list_->hasFocus()) << "the wheel gives the list the focus";
}

TEST_F(ListCtrl, HitTestCellFindsTheCellAndItsRectangle) {
    fill(5);
    const CListCtrlEx::CellHit hit = list_->HitTestCell(cellCentre(2, 3));
    EXPECT_EQ(hit.row, 2);
    EXPECT_EQ(hit.column, 3);
    EXPECT_EQ(hit.rect, list_->visualRect(list_->model()->index(2, 3)));

    const QRect last = list_->visualRect(list_->model()->index(4, 5));
    struct Miss {
        const char* name;
        QPoint point;
    };
    const Miss misses[] = {
        {"below the last row", QPoint(last.left() + 2, last.bottom() + 10)},
        {"right of the last column", QPoint(last.right() + 10, last.center().y())},
        {"left of the client area", QPoint(-1, 5)},
        {"right of the client area", QPoint(list_->viewport()->width() + 3, 5)},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(miss.name);
        EXPECT_EQ(list_->HitTestCell(miss.point).row, -1);
    }

    // A cell cut by the client area's right edge is cut there too.
    list_->setColumnWidth(5, 400);
    const CListCtrlEx::CellHit cut = list_->HitTestCell(QPoint(list_->viewport()->width() - 2, 5));
    EXPECT_EQ(cut.column, 5);
    EXPECT_EQ(cut.rect.right(), list_->viewport()->width() - 1);
}

} // namespace
} // namespace controls::test
