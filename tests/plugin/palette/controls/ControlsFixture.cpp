// The list's dialog and the input sent through its window.
#include "ControlsFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace controls::test {

namespace {

struct Column {
    const char* heading;
    Qt::Alignment alignment;
    int width;
};

// The order here gives the column numbers the tests use. The widths add up to 235, which leaves
// free space to the right inside the 300 pixel list.
const Column kColumns[] = {
    {"No", Qt::AlignHCenter, 25},   {" 高程", Qt::AlignLeft, 50}, {"删", Qt::AlignHCenter, 30},
    {"注释", Qt::AlignHCenter, 50}, {"标", Qt::AlignHCenter, 30}, {"图层", Qt::AlignLeft, 50},
};

} // namespace

void ListTest::SetUp() {
    dialog_.setGeometry(100, 100, 560, 420);
    list_ = new CListCtrlEx(&dialog_);
    list_->setGeometry(10, 10, 300, 300);
    list_->verticalHeader()->setDefaultSectionSize(20);
    int index = 0;
    for (const Column& column : kColumns) {
        list_->InsertColumn(index++, QString::fromUtf8(column.heading), column.alignment,
                            column.width);
    }
    list_->SetColumnCharset(QStringLiteral("-0123456789."), 1);
    drawing_ = new QWidget(&dialog_);
    drawing_->setGeometry(330, 10, 220, 300);
    // A plain widget takes no focus on a click; with this policy a click here takes it from the
    // cell editor and so ends the edit.
    drawing_->setFocusPolicy(Qt::StrongFocus);
    okButton_ = new QPushButton(QStringLiteral("OK"), &dialog_);
    okButton_->setGeometry(10, 330, 80, 24);
    // An Enter that the editor let through would click this button, which okClicks_ then shows.
    okButton_->setDefault(true);
    QObject::connect(okButton_, &QPushButton::clicked, [this] { ++okClicks_; });
    QObject::connect(list_, &CListCtrlEx::cellEditEnded,
                     [this](int row, int column, std::optional<QString> text) {
                         ended_.push_back({row, column, text});
                     });
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    dialog_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    // Qt drops a move to where the mouse was last, and takes a press near the last one, soon
    // after it, for a double-click: each test starts with a click on the dialog's corner.
    clickAt(QPoint(1, 1));
    list_->setFocus();
    settle();
}

// Inserts at rows 0, 1, 2 and so on, so it expects an empty list. Columns 2 to 4 stay empty.
void ListTest::fill(int rows) {
    for (int row = 0; row < rows; ++row) {
        list_->InsertItem(row, QString::number(row + 1));
        list_->SetItemText(row, 1, QString::number(100 + row));
        list_->SetItemText(row, 5, QStringLiteral("等高线"));
    }
    settle();
}

QPoint ListTest::cellCentre(int row, int column) const {
    return list_->visualRect(list_->model()->index(row, column)).center();
}

QRect ListTest::cellInWindow(int row, int column) const {
    const QRect cell = list_->visualRect(list_->model()->index(row, column));
    // visualRect() counts from the viewport's corner; the shift adds the list's place in the
    // dialog and whatever lies above and left of the viewport.
    return cell.translated(list_->viewport()->mapTo(&dialog_, QPoint(0, 0)));
}

void ListTest::moveMouse(QPoint windowPoint) {
    QTest::mouseMove(dialog_.windowHandle(), windowPoint);
    settle();
}

void ListTest::clickAt(QPoint windowPoint, Qt::MouseButton button) {
    QTest::mouseClick(dialog_.windowHandle(), button, Qt::NoModifier, windowPoint);
    settle();
}

// The key goes to the window, which passes it to the widget with the focus.
void ListTest::pressKey(Qt::Key key) {
    QTest::keyClick(dialog_.windowHandle(), key);
    settle();
}

void ListTest::wheelAt(QPoint windowPoint) {
    QWindow* window = dialog_.windowHandle();
    // Qt counts wheel turns in eighths of a degree: 120 is one notch of 15 degrees, and the minus
    // sign turns it down.
    QWheelEvent wheel(QPointF(windowPoint), QPointF(window->mapToGlobal(windowPoint)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    settle();
}

QImage ListTest::listPicture() const {
    // The fixed format without transparency lets pixels be compared with opaque colours.
    return list_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void ListTest::settle() {
    QApplication::processEvents();
    // Processing events alone may leave objects marked by deleteLater() alive, so their deletion
    // is asked for by name. The last pass handles events those deletions cause.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace controls::test
