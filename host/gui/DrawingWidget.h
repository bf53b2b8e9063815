// gui::DrawingWidget: the widget that shows the current drawing and takes the mouse's picks.
#pragma once

#include "host/core/ed/DrawingView.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/ed/Input.h"
#include "host/core/ed/Viewport.h"
#include "host/core/ge/Point3d.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AcDbDatabase;

namespace gui {

// What a waiting prompt shows over the drawing.
struct PromptOverlay {
    ed::RequestKind kind = ed::RequestKind::point;
    std::optional<AcGePoint3d> basePoint;  // the rubber band's start
    bool box = false;                      // from basePoint a selection box, not a band
    const ed::DragPreview* drag = nullptr; // the set that follows the cursor
};

// Shows the drawing of a context (the current document's): its viewport is the widget (the
// screen size follows the widget's size; a wheel turn zooms about the cursor, the middle
// button pans), over it the acedGrDraw vectors, and, while a prompt waits, the rubber band (or
// a selection's box: to the right of its first corner a window, drawn solid, to the left a
// crossing, dashed), the dragged set and the pick box. The highlighted entities of the drawing
// (ed::ViewState) are part of the rendered image: it is rendered again when they change.
//
// The drawing is rendered once into an image and reused while only what lies over it changes
// (the cursor, the rubber band, a drag, temporary vectors); it is rendered again when the
// viewport or the database changes or invalidateDrawing is called (anything may have written
// to the drawing). While the user zooms or pans, the last image is shown moved and scaled and
// the drawing is rendered once the wheel or the button has rested.
//
// The view translates Qt's events into the editor's vocabulary and hands them on (Events): a
// left click while a prompt waits is a point picked (a plan point on the view's target plane,
// without z), Escape a cancel; other keys go to the command line. It borrows the context,
// which must outlive it.
class DrawingWidget : public QWidget, public ed::DrawingView {
public:
    struct Events {
        // shift: the click was made with Shift held (it takes away from a selection).
        std::function<void(const AcGePoint3d& point, bool shift)> pointPicked;
        std::function<void()> cancelPressed;
        std::function<void(const AcGePoint3d& point)> cursorMoved;
        // Typing in the drawing types at the command line.
        std::function<void(QKeyEvent* event)> keyForCommandLine;
    };

    explicit DrawingWidget(ed::EditorContext& drawing, QWidget* parent = nullptr);

    // acedGetAcadDwgView()->SetFocus().
    void SetFocus() override;

    void setEvents(Events events) { events_ = std::move(events); }

    // The prompt that waits now (none: nothing waits).
    void setPrompt(const std::optional<PromptOverlay>& prompt);
    // The drawing may have changed: render it again at the next paint.
    void invalidateDrawing();
    // The current document's screen becomes the widget's size (after a document switch).
    void syncScreenSize();

    // The world point under a pixel of the widget.
    AcGePoint3d worldAt(const QPointF& pixel) const;
    // The image of the drawing as last rendered (without what lies over it).
    const QImage& drawingImage() const { return image_; }
    // How often the drawing was rendered (tests and the benchmark see the cache work).
    int renderCount() const { return renders_; }
    // Off: a paint renders the drawing when its image is out of date. On: a paint shows the
    // background (and what lies over the drawing) until renderForPicture is called.
    void setRenderOnlyForPictures(bool on);
    // The image brought up to date now, for a picture of the widget taken next.
    void renderForPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool imageIsCurrent() const;
    void renderImage();
    // The user moved the view: the temporary vectors go (a regeneration), the image follows
    // once the motion rests.
    void viewMovedByUser();
    void paintOverlay(QPainter& painter);
    void updateCursorShape();

    ed::EditorContext& drawing_;
    Events events_;
    std::optional<PromptOverlay> prompt_;
    QImage image_;
    // What image_ shows.
    const AcDbDatabase* imageDatabase_ = nullptr;
    ed::Viewport imageViewport_;
    std::vector<AcDbObjectId> imageHighlighted_;
    bool imageValid_ = false;
    bool renderOnlyForPictures_ = false;
    int renders_ = 0;
    QTimer settle_; // runs while the user zooms or pans
    std::optional<QPointF> cursor_;
    std::optional<QPointF> panFrom_;
};

} // namespace gui
