// A running GUI host over one new drawing, its drawing view shown at a small fixed size, with
// helpers that build the drawing, map world points to the view's pixels and drive prompts with
// synthetic mouse and key events from inside their nested event loops.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/gui/DrawingWidget.h"
#include "host/gui/GuiHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace gui::test {

// The drawing view's fixed size in these tests, pixels.
struct ViewTestSize {
    static constexpr int width = 320;
    static constexpr int height = 240;
};

// The extreme columns and rows of an image's pixels that differ from its top left pixel, the
// background.
QRect drawnBounds(const QImage& image);

class ViewTest : public ::testing::Test {
protected:
    ViewTest();
    ~ViewTest() override;
    void SetUp() override;
    void TearDown() override;

    DrawingWidget& view() { return gui_.view(); }
    ed::Viewport& viewport() { return app_.editor().context()->view().viewport; }
    AcDbDatabase& database() { return *app_.documents().curDocument()->database(); }

    // Appends to model space under a write lock; the entity's id.
    AcDbObjectId append(AcDbEntity* entity);
    AcDbObjectId line(const AcGePoint3d& from, const AcGePoint3d& to, AcDbObjectId layer = {},
                      int colorIndex = 256);
    AcDbObjectId addLayer(std::u16string_view name, int colorIndex, bool off = false,
                          bool frozen = false);
    // The plan view of w x h about (cx, cy) through acedSetCurrentView.
    void showWindow(double cx, double cy, double w, double h);

    QPointF pixelOf(const AcGePoint3d& world) { return toQt(viewport().toPixel(world)); }
    static QPointF toQt(const AcGePoint2d& p) { return {p.x, p.y}; }
    static QPoint rounded(const QPointF& p) { return p.toPoint(); }

    // Runs the jobs one after the other, each once a prompt's event loop runs (a zero timer
    // fires inside it): the first in the next prompt, the second in the prompt after it, ... A
    // prompt still waiting after a few seconds is cancelled, so that a fault fails the test
    // instead of hanging it.
    void whilePrompting(std::vector<std::function<void()>> jobs);
    void click(const QPointF& pixel, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void moveTo(const QPointF& pixel);
    void pressEscape();
    // The view painted now, with what lies over the drawing.
    QImage grabView();
    // The drawing as the view renders it now (repainted first).
    const QImage& renderedDrawing();

    ap::Application app_{ap::HostIdentity{}};
    ed::CapturedCommandLine printed_;
    GuiHost gui_;
    QTimer watchdog_;
};

} // namespace gui::test
