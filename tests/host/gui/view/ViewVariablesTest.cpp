// acedSetCurrentView read back through VIEWCTR, VIEWSIZE and SCREENSIZE, and shown by the
// widget; the screen size follows the widget's.
#include "ViewFixture.h"

#include <QApplication>

namespace gui::test {
namespace {

using ViewVariablesTest = ViewTest;

// Sets views and checks that the system variables, the widget's mapping and its rendered image
// agree with them. One test goes through windows of different shapes at a fixed widget size, the
// other keeps one view and resizes the widget. Both read variables through this helper, where a
// failed read is recorded but does not stop the test.
resbuf variable(std::u16string_view name) {
    resbuf value;
    EXPECT_EQ(acedGetVar(name, value), RTNORM);
    return value;
}

TEST_F(ViewVariablesTest, TheCurrentViewReadsBackAndIsWhatTheWidgetShows) {
    // 320 / 240 is 4/3; without the cast, integer division would give 1. A 40 x 60 window needs a
    // height of only 30 for its width, so 60 stays, while 4000 x 30 needs 3000.
    constexpr double aspect = double(ViewTestSize::width) / ViewTestSize::height;
    const struct {
        AcGePoint2d center;
        double width;
        double height;
        double viewSize; // the height binds, or the width over the aspect
    } cases[] = {
        {{100, 50}, 40, 60, 60},
        {{-2500.5, 1e6}, 4000, 30, 4000 / aspect},
        {{0.25, -0.125}, 4, 3, 3},
    };
    for (const auto& c : cases) {
        showWindow(c.center.x, c.center.y, c.width, c.height);
        const resbuf center = variable(u"VIEWCTR");
        EXPECT_EQ(center.restype, RT3DPOINT);
        EXPECT_DOUBLE_EQ(center.resval.rpoint.x, c.center.x);
        EXPECT_DOUBLE_EQ(center.resval.rpoint.y, c.center.y);
        const resbuf size = variable(u"VIEWSIZE");
        // The tolerance grows with the view: 3e-6 at a height of 3000.
        EXPECT_NEAR(size.resval.rreal, c.viewSize, 1e-9 * c.viewSize);
        const resbuf screen = variable(u"SCREENSIZE");
        EXPECT_EQ(screen.resval.rpoint.x, ViewTestSize::width);
        EXPECT_EQ(screen.resval.rpoint.y, ViewTestSize::height);
        // The widget's middle shows the centre, its top edge the view's height above it.
        const AcGePoint3d middle =
            view().worldAt(QPointF(ViewTestSize::width / 2.0, ViewTestSize::height / 2.0));
        EXPECT_NEAR(middle.x, c.center.x, 1e-9 * c.viewSize);
        EXPECT_NEAR(middle.y, c.center.y, 1e-9 * c.viewSize);
        const AcGePoint3d top = view().worldAt(QPointF(ViewTestSize::width / 2.0, 0));
        // Pixel rows count downwards but world y upwards, so row 0 is the highest: 50 + 30 = 80 in
        // the first case.
        EXPECT_NEAR(top.y - c.center.y, c.viewSize / 2, 1e-9 * c.viewSize);
    }
}

TEST_F(ViewVariablesTest, TheScreenSizeFollowsTheWidgetAndKeepsTheViewsCentreAndHeight) {
    showWindow(10, 20, 40, 30);
    const struct {
        int width;
        int height;
    } sizes[] = {{500, 200}, {120, 360}, {321, 241}};
    for (const auto& size : sizes) {
        // The view is not set again between sizes, so an error from one resize would carry into
        // the next.
        view().setFixedSize(size.width, size.height);
        QApplication::processEvents();
        const resbuf screen = variable(u"SCREENSIZE");
        EXPECT_EQ(screen.resval.rpoint.x, size.width);
        EXPECT_EQ(screen.resval.rpoint.y, size.height);
        EXPECT_DOUBLE_EQ(variable(u"VIEWSIZE").resval.rreal, 30.0);
        EXPECT_DOUBLE_EQ(variable(u"VIEWCTR").resval.rpoint.x, 10.0);
        const QImage& drawing = renderedDrawing();
        EXPECT_EQ(drawing.size(), QSize(size.width, size.height));
    }
}

} // namespace
} // namespace gui::test
