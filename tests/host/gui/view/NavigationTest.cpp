// The world-pixel map as the user moves the view: the wheel zooms about the cursor, the middle
// button drags the drawing along (the last image reused until the button is released), and the
// zooms to the extents and to a picked window; a view that renders only for pictures.
#include "ViewFixture.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Zoom.h"
#include "host/gui/DrawingRenderer.h"
#include "host/gui/HostCommands.h"

#include <QTest>
#include <QWheelEvent>
#include <cmath>

namespace gui::test {
namespace {

constexpr double kPixelTolerance = 1e-6;

void turnWheel(QWidget& widget, const QPointF& pixel, int angle) {
    QWheelEvent event(pixel, widget.mapToGlobal(pixel), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

// Whether a pixel next to p (or p) differs from the background: a line rasterised through a
// point may pass a pixel beside it.
bool litNear(const QImage& image, const QPoint& p, QRgb background) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixel(p + QPoint(dx, dy)) != background) {
                return true;
            }
        }
    }
    return false;
}

using NavigationTest = ViewTest;

TEST_F(NavigationTest, AnOpenedDrawingShowsItsSavedViewOnTheWidgetsScreen) {
    // The sample map was saved showing 682 units' height at an aspect of 1.34 about its middle;
    // the 320 x 240 view is narrower (4:3), so the saved width binds.
    const auto quiet = [](std::u16string_view) {
    };
    ASSERT_NE(ap::openDrawing(
                  app_.documents(),
                  (std::filesystem::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf").u16string(),
                  quiet),
              nullptr);
    EXPECT_EQ(viewport().screenWidth, ViewTestSize::width);
    EXPECT_EQ(viewport().screenHeight, ViewTestSize::height);
    EXPECT_EQ(viewport().center, AcGePoint2d(1757214, 5917353));
    EXPECT_NEAR(viewport().width(), 682 * 1.34, 1e-6);
    // Something of the map is drawn at once, without a zoom.
    const QRect drawn = drawnBounds(renderedDrawing());
    EXPECT_GT(drawn.width(), ViewTestSize::width / 2);
    EXPECT_GT(drawn.height(), ViewTestSize::height / 2);
}

TEST_F(NavigationTest, TheWheelZoomsAboutTheCursorKeepingTheWorldPointUnderIt) {
    showWindow(100, 50, 40, 30);
    const struct {
        QPointF pixel;
        int angle; // 120 per notch, positive away from the user: in
    } cases[] = {
        {{160, 120}, 120},     {{10, 15}, 120}, {{300, 230}, -120},
        {{57.5, 201.25}, 360}, {{0, 0}, -240},
    };
    for (const auto& c : cases) {
        const AcGePoint3d before = view().worldAt(c.pixel);
        const double height = viewport().height;
        turnWheel(view(), c.pixel, c.angle);
        const QPointF after = pixelOf(before);
        EXPECT_NEAR(after.x(), c.pixel.x(), kPixelTolerance) << c.angle;
        EXPECT_NEAR(after.y(), c.pixel.y(), kPixelTolerance) << c.angle;
        EXPECT_NEAR(viewport().height, height / std::pow(1.25, c.angle / 120.0), 1e-9 * height);
    }
}

TEST_F(NavigationTest, TheMiddleButtonDragsTheDrawingAlongWithTheCursor) {
    showWindow(100, 50, 40, 30);
    const QPoint from(100, 80);
    const QPoint to(180, 30);
    const AcGePoint3d grabbed = view().worldAt(from);
    QTest::mousePress(&view(), Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(&view(), QPoint(140, 60));
    QTest::mouseMove(&view(), to);
    const QPointF moved = pixelOf(grabbed);
    EXPECT_NEAR(moved.x(), to.x(), kPixelTolerance);
    EXPECT_NEAR(moved.y(), to.y(), kPixelTolerance);
    EXPECT_DOUBLE_EQ(viewport().height, 30.0);
    QTest::mouseRelease(&view(), Qt::MiddleButton, Qt::NoModifier, to);
    EXPECT_NEAR(pixelOf(grabbed).x(), to.x(), kPixelTolerance);
}

TEST_F(NavigationTest, WhileTheButtonPansTheLastImageIsMovedAndRenderedOnceAtTheRelease) {
    // 1.6 pixels per unit: the line runs from pixel (0, 200) to the view's centre (160, 120).
    line({0, 0, 0}, {100, 50, 0});
    showWindow(100, 50, 200, 150);
    view().repaint();
    const int renders = view().renderCount();
    view().repaint();
    EXPECT_EQ(view().renderCount(), renders) << "an unchanged view renders again";

    QTest::mousePress(&view(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    for (int x = 110; x <= 150; x += 10) {
        QTest::mouseMove(&view(), QPoint(x, 100));
        view().repaint();
    }
    EXPECT_EQ(view().renderCount(), renders) << "rendered while the button moved";
    // The moved image shows the line's end 50 pixels further right, and nothing where it was.
    const QImage during = grabView();
    const QRgb background = during.pixel(0, 0);
    const QPoint end = rounded(pixelOf({100, 50, 0}));
    EXPECT_EQ(end, QPoint(210, 120));
    EXPECT_TRUE(litNear(during, end - QPoint(4, -2), background));
    EXPECT_FALSE(litNear(during, QPoint(156, 122), background));

    QTest::mouseRelease(&view(), Qt::MiddleButton, Qt::NoModifier, QPoint(150, 100));
    view().repaint();
    EXPECT_EQ(view().renderCount(), renders + 1);
    const QImage after = grabView();
    EXPECT_TRUE(litNear(after, end - QPoint(4, -2), background));
    EXPECT_FALSE(litNear(after, QPoint(156, 122), background));
}

TEST_F(NavigationTest, WhileTheWheelTurnsTheLastImageIsScaledAndRenderedOnceItRests) {
    line({-100, 0, 0}, {100, 0, 0});
    showWindow(0, 0, 320, 240);
    view().repaint();
    const int renders = view().renderCount();
    const QPointF cursor(220, 120);
    turnWheel(view(), cursor, 120);
    turnWheel(view(), cursor, 120);
    view().repaint();
    EXPECT_EQ(view().renderCount(), renders) << "rendered while the wheel turned";
    // The line's end, 1.5625 times as far from the cursor as before, shows in the scaled image.
    const QImage during = grabView();
    const QPoint end = rounded(pixelOf({100, 0, 0}) - QPointF(1, 0));
    EXPECT_NEAR(pixelOf({100, 0, 0}).x(), 220 + (260 - 220) * 1.5625, 1e-6);
    EXPECT_NE(during.pixel(end), during.pixel(0, 0));
    EXPECT_EQ(during.pixel(end + QPoint(4, 0)), during.pixel(0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view().renderCount() > renders; }, 2000));
    EXPECT_EQ(view().renderCount(), renders + 1);
    EXPECT_EQ(view().drawingImage().pixel(end), during.pixel(end));
}

TEST_F(NavigationTest, AViewThatRendersOnlyForPicturesShowsTheDrawingOnceAPictureIsAsked) {
    view().setRenderOnlyForPictures(true);
    line({-100, 0, 0}, {100, 0, 0});
    showWindow(0, 0, 320, 240);
    const int renders = view().renderCount();
    view().repaint();
    EXPECT_EQ(view().renderCount(), renders);
    EXPECT_TRUE(drawnBounds(grabView()).isEmpty()) << "the drawing was painted unasked";

    view().renderForPicture();
    view().renderForPicture();
    EXPECT_EQ(view().renderCount(), renders + 1) << "an unchanged view renders again";
    // One pixel per unit about the view's centre: the line spans columns 60 to 260.
    const QRect drawn = drawnBounds(grabView());
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NEAR(drawn.left(), 60, 1);
    EXPECT_NEAR(drawn.right(), 260, 1);
    EXPECT_NEAR(drawn.center().y(), 120, 1);
}

TEST_F(NavigationTest, TemporaryVectorsShowUntilTheUserMovesTheView) {
    showWindow(0, 0, 320, 240);
    ASSERT_EQ(acedGrDraw({-100, -50, 0}, {100, -50, 0}, 3, 0), RTNORM);
    const QPoint on = rounded(pixelOf({0, -50, 0}));
    EXPECT_EQ(grabView().pixel(on), qRgb(0, 255, 0));
    EXPECT_EQ(renderedDrawing().pixel(on), kModelBackground.rgb()) << "drawn into the drawing";
    turnWheel(view(), QPointF(160, 120), 120);
    turnWheel(view(), QPointF(160, 120), -120);
    EXPECT_TRUE(app_.editor().context()->view().temporaryVectors.empty());
    EXPECT_EQ(grabView().pixel(on), kModelBackground.rgb());
}

TEST_F(NavigationTest, ZoomExtentsFitsTheDrawingToTheView) {
    const struct {
        AcGePoint3d low;
        AcGePoint3d high;
    } cases[] = {
        {{-50, 10, 0}, {350, 60, 0}},       // wider than the view: the width binds
        {{1000, 2000, 0}, {1001, 2030, 0}}, // taller: the height binds
    };
    for (const auto& c : cases) {
        ASSERT_NE(app_.documents().newDocument(), nullptr);
        line(c.low, c.high);
        ASSERT_TRUE(ap::zoomExtents(app_.editor()));
        const QPointF low = pixelOf(c.low);
        const QPointF high = pixelOf(c.high);
        const bool widthBinds = (c.high.x - c.low.x) / (c.high.y - c.low.y) >
                                double(ViewTestSize::width) / ViewTestSize::height;
        if (widthBinds) {
            EXPECT_NEAR(low.x(), 0.0, 1e-6);
            EXPECT_NEAR(high.x(), ViewTestSize::width, 1e-6);
        } else {
            EXPECT_NEAR(low.y(), ViewTestSize::height, 1e-6);
            EXPECT_NEAR(high.y(), 0.0, 1e-6);
        }
        const QRect drawn = drawnBounds(renderedDrawing());
        EXPECT_LE(widthBinds ? drawn.left() : drawn.top(), 1);
        EXPECT_GE(widthBinds ? drawn.right() : drawn.bottom(),
                  (widthBinds ? ViewTestSize::width : ViewTestSize::height) - 2);
    }
}

TEST_F(NavigationTest, ZoomWindowShowsTheRectangleBetweenTwoClicks) {
    showWindow(0, 0, 320, 240);
    const QPointF first(40, 200);
    const QPointF second(120, 160); // 80 x 40 pixels: the width binds
    const AcGePoint3d a = view().worldAt(first);
    const AcGePoint3d b = view().worldAt(second);
    whilePrompting({[&] { click(first); },
                    [&] {
                        click(second);
                    }});
    ASSERT_TRUE(zoomWindowByPicks(app_.editor()));
    EXPECT_NEAR(viewport().worldCenter().x, (a.x + b.x) / 2, 1e-9);
    EXPECT_NEAR(viewport().worldCenter().y, (a.y + b.y) / 2, 1e-9);
    EXPECT_NEAR(pixelOf(a).x(), 0.0, 1e-6);
    EXPECT_NEAR(pixelOf(b).x(), ViewTestSize::width, 1e-6);
    EXPECT_NEAR(viewport().height, 80.0 * ViewTestSize::height / ViewTestSize::width, 1e-9);
}

} // namespace
} // namespace gui::test
