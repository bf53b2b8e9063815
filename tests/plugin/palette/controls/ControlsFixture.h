// A shown dialog holding the point list as the data tab builds it, beside a stand-in for the
// drawing, for the tests of the list, its cell editor and its title tip; and the user's input
// as the window system delivers it.
#pragma once

#include "plugin/palette/controls/CListCtrlEx.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <vector>

namespace controls::test {

// One end of an edit as the list's owner receives it.
struct EndedEdit {
    int row;
    int column;
    std::optional<QString> text;
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Rows of the six columns ("No", " 高程", "删", "注释", "标", "图层"): number i + 1,
    // elevation 100 + i, an empty mark column, layer "等高线".
    void fill(int rows);
    // The middle of a cell in the list's client (viewport) coordinates.
    QPoint cellCentre(int row, int column) const;
    // A cell's rectangle as painted, in the coordinates of the dialog's window.
    QRect cellInWindow(int row, int column) const;

    // Input through the dialog's window, as the window system delivers it: to the widget under
    // the point (window coordinates).
    void moveMouse(QPoint windowPoint);
    void clickAt(QPoint windowPoint, Qt::MouseButton button = Qt::LeftButton);
    void pressKey(Qt::Key key);
    // Turns the wheel one notch down at a point of the dialog's window.
    void wheelAt(QPoint windowPoint);

    // What the list shows now, as painted.
    QImage listPicture() const;
    // Lets Qt deliver what is pending, deferred deletions included.
    static void settle();

    // Before the dialog, so that an edit ending while the dialog goes still finds them.
    int okClicks_ = 0;
    std::vector<EndedEdit> ended_;
    QDialog dialog_;
    CListCtrlEx* list_ = nullptr;
    QWidget* drawing_ = nullptr;      // a neighbour that takes the focus on a click
    QPushButton* okButton_ = nullptr; // the dialog's default button
};

} // namespace controls::test
