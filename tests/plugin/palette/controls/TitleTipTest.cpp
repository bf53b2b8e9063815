// The title tip: shown only for a text wider than its cell, laid so that its text covers the
// cell's, and never in the way: clicks, right clicks and double-clicks on it reach the list,
// a key hides it and reaches the list, and the mouse leaving the cell hides it.
#include "ControlsFixture.h"
#include "tests/support/Scratch.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace controls::test {
namespace {

const QString kLongLayer = QStringLiteral("Contour lines 1:500");

class TitleTip : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // Wide enough that the layer column ends inside the list.
        list_->setGeometry(10, 10, 440, 300);
        drawing_->setGeometry(460, 10, 90, 300);
        fill(6);
        list_->SetItemText(2, 5, kLongLayer);
        textWidth_ = QFontMetrics(list_->font()).horizontalAdvance(kLongLayer);
        // The column where the text just fits: its painted width less Qt's text margins.
        fitWidth_ = textWidth_ + 2 * list_->textOffset() + 1;
    }

    const CTitleTip& tip() const { return list_->titleTip(); }

    // The tip shown over row 2 of column 5, at a width one pixel short of the text's.
    void showTip() {
        list_->setColumnWidth(5, fitWidth_ - 1);
        settle();
        moveMouse(cellInWindow(2, 5).center());
        ASSERT_TRUE(tip().isVisible());
    }

    // The leftmost column of image within rect holding a pixel darker than half grey.
    static int firstDarkColumn(const QImage& image, const QRect& rect) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return x;
                }
            }
        }
        return -1;
    }

    int textWidth_ = 0;
    int fitWidth_ = 0;
};

TEST_F(TitleTip, AFittingTextShowsNothingOnePixelWiderShowsTheTip) {
    list_->setColumnWidth(5, fitWidth_);
    settle();
    moveMouse(cellInWindow(2, 5).center());
    EXPECT_FALSE(tip().isVisible()) << "the text fits exactly";

    moveMouse(cellInWindow(0, 0).center());
    list_->setColumnWidth(5, fitWidth_ - 1);
    settle();
    moveMouse(cellInWindow(2, 5).center());
    EXPECT_TRUE(tip().isVisible()) << "one pixel too narrow";
    EXPECT_TRUE(list_->hasFocus()) << "the tip takes no focus";
    EXPECT_EQ(QApplication::activeWindow(), &dialog_);

    moveMouse(cellInWindow(0, 0).center());
    ASSERT_FALSE(tip().isVisible());
    list_->setColumnWidth(5, fitWidth_);
    list_->setColumnWidth(4, list_->columnWidth(4) + 200);
    settle();
    const int visibleMiddle = (list_->columnViewportPosition(5) + list_->viewport()->width()) / 2;
    const QRect shown = list_->HitTestCell(QPoint(visibleMiddle, cellCentre(2, 5).y())).rect;
    ASSERT_LT(shown.width(), fitWidth_ - 1) << "precondition: the list's edge cuts the cell";
    moveMouse(shown.center() + list_->viewport()->mapTo(&dialog_, QPoint(0, 0)));
    EXPECT_TRUE(tip().isVisible()) << "the cell is wide enough, its shown part is not";
}

TEST_F(TitleTip, LiesOverTheCellsTextWithTheTextsWidthAndSix) {
    showTip();
    const QRect cell = cellInWindow(2, 5).translated(dialog_.mapToGlobal(QPoint(0, 0)));
    const int textLeft = cell.left() + list_->textOffset(); // where Qt paints the cell's text
    EXPECT_EQ(tip().width(), textWidth_ + 6);
    EXPECT_EQ(tip().x(), textLeft - 3) << "border, then 2 pixels of margin before the text";
    EXPECT_EQ(tip().y(), cell.top() - 1);
    EXPECT_EQ(tip().height(), cell.height() + 1);
    EXPECT_EQ(tip().font(), list_->font());

    // On the screen, the tip's text starts where the cell's own text starts.
    QScreen* screen = dialog_.screen();
    const QRect textArea(cell.left() + 1, cell.top() + 2, cell.width() - 2, cell.height() - 4);
    const QImage withTip = screen->grabWindow(0).toImage();
    withTip.copy(cell.adjusted(-60, -45, 140, 45))
        .save(QString::fromStdString((testsupport::scratchFolder() / "tip.png").string()));
    moveMouse(cellInWindow(4, 1).center());
    ASSERT_FALSE(tip().isVisible());
    const QImage withoutTip = screen->grabWindow(0).toImage();
    const int cellText = firstDarkColumn(withoutTip, textArea);
    ASSERT_GT(cellText, cell.left());
    EXPECT_EQ(firstDarkColumn(withTip, textArea), cellText);
}

TEST_F(TitleTip, AClickOnTheTipSelectsTheRowUnderneath) {
    list_->clearSelection();
    showTip();
    const QPoint onTip(tip().width() / 2, tip().height() / 2);
    QSignalSpy clicked(list_, &QTableWidget::cellClicked);
    QTest::mouseClick(tip().windowHandle(), Qt::LeftButton, Qt::NoModifier, onTip);
    settle();
    EXPECT_EQ(list_->currentRow(), 2);
    EXPECT_TRUE(list_->selectionModel()->isRowSelected(2, QModelIndex()));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 2);
    EXPECT_EQ(clicked[0][1].toInt(), 5);
}

TEST_F(TitleTip, ADoubleClickOnTheTipReachesTheListAsADoubleClick) {
    showTip();
    QSignalSpy doubleClicked(list_, &QTableWidget::cellDoubleClicked);
    // What a double-click brings to the tip: press, release, the double-click, release.
    auto* onTip = const_cast<CTitleTip*>(&tip());
    const QPoint point(tip().width() / 2, tip().height() / 2);
    QTest::mouseClick(onTip, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(onTip, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(onTip, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked[0][0].toInt(), 2);
    EXPECT_EQ(doubleClicked[0][1].toInt(), 5);
}

TEST_F(TitleTip, ARightClickOnTheTipReachesTheListAsARightClick) {
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    showTip();
    QSignalSpy menu(list_, &QWidget::customContextMenuRequested);
    QTest::mouseClick(tip().windowHandle(), Qt::RightButton, Qt::NoModifier,
                      QPoint(tip().width() / 2, tip().height() / 2));
    settle();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(list_->HitTestCell(menu[0][0].toPoint()).row, 2);
}

TEST_F(TitleTip, AKeyHidesTheTipAndReachesTheList) {
    list_->setCurrentCell(2, 0);
    showTip();
    pressKey(Qt::Key_Down);
    EXPECT_FALSE(tip().isVisible());
    EXPECT_EQ(list_->currentRow(), 3) << "the list moved its selection";
}

TEST_F(TitleTip, LeavingTheCellHidesTheTip) {
    showTip();
    const QRect cell = cellInWindow(2, 5);
    moveMouse(QPoint(cell.right() - 2, cell.center().y()));
    EXPECT_TRUE(tip().isVisible()) << "still over the cell";
    moveMouse(cellInWindow(3, 5).center());
    EXPECT_FALSE(tip().isVisible()) << "the next row's text fits";
    showTip();
    moveMouse(drawing_->geometry().center());
    EXPECT_FALSE(tip().isVisible()) << "off the list";
}

// Where the platform gives the tip the moves over it, one off the cell (over the part of the
// tip that runs past the cell) still ends the tip and reaches the list under it.
TEST_F(TitleTip, AMoveOverTheTipOffTheCellReachesTheList) {
    list_->setColumnWidth(5, 40);
    settle();
    moveMouse(cellInWindow(2, 5).center());
    ASSERT_TRUE(tip().isVisible());
    const QPoint pastCell(cellInWindow(2, 5).right() + 20, cellInWindow(2, 5).center().y());
    const QPoint global = dialog_.mapToGlobal(pastCell);
    ASSERT_TRUE(tip().geometry().contains(global)) << "precondition: the tip runs past the cell";
    ASSERT_TRUE(list_->viewport()->rect().contains(list_->viewport()->mapFromGlobal(global)));

    struct Moves : QObject {
        std::vector<QPoint> at;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseMove) {
                at.push_back(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            return false;
        }
    } moves;
    list_->viewport()->installEventFilter(&moves);
    QTest::mouseMove(tip().windowHandle(), tip().mapFromGlobal(global));
    settle();
    EXPECT_FALSE(tip().isVisible());
    ASSERT_FALSE(moves.at.empty());
    EXPECT_EQ(moves.at.back(), global);
}

TEST_F(TitleTip, LosingTheLastFocusHidesTheTip) {
    showTip();
    QApplication::focusWidget()->clearFocus();
    settle();
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(TitleTip, NothingWhileAButtonIsDownOrWithoutFocus) {
    list_->setColumnWidth(5, fitWidth_ - 1);
    settle();
    QTest::mousePress(dialog_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      cellInWindow(1, 5).center());
    moveMouse(cellInWindow(2, 5).center());
    EXPECT_FALSE(tip().isVisible()) << "dragging";
    QTest::mouseRelease(dialog_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        cellInWindow(2, 5).center());
    moveMouse(cellInWindow(0, 0).center());

    QApplication::focusWidget()->clearFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    moveMouse(cellInWindow(2, 5).center());
    EXPECT_FALSE(tip().isVisible()) << "no widget has the focus";
}

} // namespace
} // namespace controls::test
