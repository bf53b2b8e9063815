// The drawing view: the cached image of the drawing, what lies over it, and the mouse.
#include "host/gui/DrawingWidget.h"

#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/gui/DrawingLooks.h"
#include "host/gui/DrawingRenderer.h"
#include "host/gui/EntityPainter.h"
#include "host/gui/PaintList.h"
#include "host/gui/ScreenTransform.h"
#include "host/gui/ViewNavigation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace gui {
namespace {

// How long the wheel or the panning button rests before the drawing is rendered anew.
constexpr int kSettleMilliseconds = 150;
// One notch of the wheel zooms by this factor.
constexpr double kWheelZoom = 1.25;
// A selection's box: a window and a crossing.
const QColor kWindowBox{90, 140, 255};
const QColor kCrossingBox{90, 210, 120};

// An image can be carried into another view by shifting and scaling alone when these three agree.
// The comparison is exact, so the slightest turn of the view rules the old image out.
bool sameDirection(const ed::Viewport& a, const ed::Viewport& b) {
    return a.direction == b.direction && a.twist == b.twist && a.target == b.target;
}

// Where the pixels of an image rendered for view `before` lie in view `after` (same direction).
QTransform imageMove(const ed::Viewport& before, const ed::Viewport& after) {
    // A zoom to half the units per pixel gives s = 2. With both screens 800 wide and the centre
    // unmoved, tx = -800 + 0 + 400 = -400, so pixel 400 maps to 2 * 400 - 400 = 400 and the middle
    // stays put.
    const double upp = before.unitsPerPixel();
    const double uppAfter = after.unitsPerPixel();
    const double s = upp / uppAfter;
    const double tx = -s * before.screenWidth / 2.0 +
                      (before.center.x - after.center.x) / uppAfter + after.screenWidth / 2.0;
    // The centre's shift has the opposite sign to the one in tx because pixel rows grow downwards
    // while the view's y grows upwards.
    const double ty = -s * before.screenHeight / 2.0 -
                      (before.center.y - after.center.y) / uppAfter + after.screenHeight / 2.0;
    return QTransform(s, 0.0, 0.0, s, tx, ty);
}

} // namespace

DrawingWidget::DrawingWidget(ed::EditorContext& drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing) {
    // Without tracking, Qt sends moves only while a button is held, and the rubber band and the
    // dragged set could not follow a free cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before a paint, so paintEvent has to cover the whole area
    // itself, with the image or with the background fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 48);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    // The timeout renders nothing itself. It asks for a paint, and by then the timer is no longer
    // active, which lets paintEvent render.
    connect(&settle_, &QTimer::timeout, this, [this] { update(); });
    updateCursorShape();
}

void DrawingWidget::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

// Changes just what lies over the drawing, so the cached image stays good. The overlay's drag
// pointer is copied, not its object: the preview must live until another prompt is set.
void DrawingWidget::setPrompt(const std::optional<PromptOverlay>& prompt) {
    prompt_ = prompt;
    updateCursorShape();
    update();
}

// Lowers a flag and leaves the work to the next paint, so a run of calls costs one rendering. It
// also keeps paintEvent from showing the old pixels moved.
void DrawingWidget::invalidateDrawing() {
    imageValid_ = false;
    update();
}

// No invalidation is needed here: a new size changes the viewport, and imageIsCurrent compares
// that with the one the image was rendered for.
void DrawingWidget::syncScreenSize() {
    resizeScreen(drawing_.view().viewport, width(), height());
    update();
}

AcGePoint3d DrawingWidget::worldAt(const QPointF& pixel) const {
    return drawing_.view().viewport.fromPixel(AcGePoint2d(pixel.x(), pixel.y()));
}

// The database is compared by address, so a change inside the same database goes unnoticed here
// and needs invalidateDrawing.
bool DrawingWidget::imageIsCurrent() const {
    const ed::Viewport& view = drawing_.view().viewport;
    return imageValid_ && imageDatabase_ == drawing_.database() && imageViewport_ == view &&
           image_.width() == view.screenWidth && image_.height() == view.screenHeight &&
           imageHighlighted_ == drawing_.view().highlighted.ids();
}

void DrawingWidget::renderImage() {
    // A copy, so that the view remembered below as the image's key is the very one that was
    // rendered.
    const ed::Viewport view = drawing_.view().viewport;
    if (image_.width() != view.screenWidth || image_.height() != view.screenHeight) {
        image_ = QImage(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
    }
    if (const AcDbDatabase* database = drawing_.database()) {
        renderDrawing(image_, *database, view);
        renderHighlights(image_, *database, view, drawing_.view().highlighted.ids());
    } else {
        // Having no database is cached like any other state: the null pointer is stored below and
        // matches until a database appears.
        image_.fill(kModelBackground);
    }
    imageDatabase_ = drawing_.database();
    imageViewport_ = view;
    imageHighlighted_ = drawing_.view().highlighted.ids();
    imageValid_ = true;
    ++renders_;
}

void DrawingWidget::setRenderOnlyForPictures(bool on) {
    renderOnlyForPictures_ = on;
    update();
}

void DrawingWidget::renderForPicture() {
    if (!imageIsCurrent()) {
        renderImage();
    }
}

void DrawingWidget::paintEvent(QPaintEvent* /*event*/) {
    if (!imageIsCurrent() && !settle_.isActive() && !renderOnlyForPictures_) {
        renderImage();
    }
    QPainter painter(this);
    if (imageIsCurrent()) {
        painter.drawImage(0, 0, image_);
    } else {
        // The moved image may leave part of the widget bare. Zooming out by 1.25 shrinks it to 80
        // percent, and this fill is what shows around it.
        painter.fillRect(rect(), kModelBackground);
        const ed::Viewport& view = drawing_.view().viewport;
        if (imageValid_ && imageDatabase_ == drawing_.database() &&
            sameDirection(imageViewport_, view)) {
            painter.save();
            painter.setTransform(imageMove(imageViewport_, view));
            painter.drawImage(0, 0, image_);
            painter.restore();
        }
    }
    paintOverlay(painter);
}

// Draws in the present view's pixels, after any transform for a moved image has been restored. The
// temporary vectors need neither prompt nor cursor; the rest needs both.
void DrawingWidget::paintOverlay(QPainter& painter) {
    const ed::Viewport& view = drawing_.view().viewport;
    renderTemporaryVectors(painter, drawing_.view().temporaryVectors, view);
    if (!prompt_ || !cursor_) {
        return;
    }
    const ScreenTransform screen(view);
    if (prompt_->drag != nullptr && drawing_.database() != nullptr) {
        if (const auto move = prompt_->drag->transformAt(worldAt(*cursor_))) {
            DrawingLooks looks(*drawing_.database());
            const QRectF shown = rect();
            PaintList dragged(shown);
            EntityPainter entities(dragged, screen, looks);
            for (const AcDbObjectId id : prompt_->drag->members()) {
                AcDbEntity* entity = nullptr;
                // Each member is closed again before the next is opened, and one that cannot be
                // opened is left out of the preview.
                if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
                    entities.paintMoved(*entity, *move);
                    entity->close();
                }
            }
            // The list must be closed before it is played. The painter's destructor would flush
            // too, but not until the end of this scope, after play.
            entities.flush();
            dragged.play(painter, shown, nullptr);
        }
    }
    painter.setPen(QPen(Qt::white, 0));
    if (prompt_->basePoint && prompt_->box) {
        const QPointF corner = screen.apply(*prompt_->basePoint);
        // The side alone decides, whatever the height: a corner at x = 200 and a cursor at 300
        // make a window, while 200 or less makes a crossing.
        const bool window = cursor_->x() > corner.x();
        QPen edge(window ? kWindowBox : kCrossingBox, 0);
        edge.setStyle(window ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        // Dragging left or up gives a negative width or height, which normalized() turns round.
        painter.drawRect(QRectF(corner, *cursor_).normalized());
        painter.setPen(QPen(Qt::white, 0));
    } else if (prompt_->basePoint) {
        painter.drawLine(screen.apply(*prompt_->basePoint), *cursor_);
    }
    if (prompt_->kind == ed::RequestKind::entity) {
        // Half the side of the square: a value of 3 gives a box of 6 by 6 pixels centred on the
        // cursor.
        const double half = drawing_.variables().getShort(u"PICKBOX", 3);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cursor_->x() - half, cursor_->y() - half, 2 * half, 2 * half));
    }
}

// Panning comes first, so the hand shows even while an entity is asked for. For an entity prompt
// the cursor is blank because paintOverlay draws the pick box in its place. Call this whenever
// panFrom_ or prompt_ changes.
void DrawingWidget::updateCursorShape() {
    if (panFrom_) {
        setCursor(Qt::ClosedHandCursor);
    } else if (prompt_ && prompt_->kind == ed::RequestKind::entity) {
        setCursor(Qt::BlankCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void DrawingWidget::resizeEvent(QResizeEvent* /*event*/) {
    syncScreenSize();
}

void DrawingWidget::showEvent(QShowEvent* /*event*/) {
    syncScreenSize();
}

void DrawingWidget::mousePressEvent(QMouseEvent* event) {
    cursor_ = event->position();
    if (event->button() == Qt::MiddleButton) {
        panFrom_ = event->position();
        updateCursorShape();
        return;
    }
    if (event->button() == Qt::LeftButton && prompt_ && events_.pointPicked) {
        events_.pointPicked(worldAt(event->position()),
                            event->modifiers().testFlag(Qt::ShiftModifier));
    }
}

void DrawingWidget::mouseMoveEvent(QMouseEvent* event) {
    cursor_ = event->position();
    // The world point is taken before the pan below moves the view, so it belongs to the view the
    // user saw when moving.
    if (events_.cursorMoved) {
        events_.cursorMoved(worldAt(event->position()));
    }
    if (panFrom_) {
        const QPointF delta = event->position() - *panFrom_;
        // The start moves along with the cursor, so each event pans by its own step and not again
        // by the whole way since the press.
        panFrom_ = event->position();
        panByPixels(drawing_.view().viewport, delta.x(), delta.y());
        viewMovedByUser();
    }
    update();
}

void DrawingWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && panFrom_) {
        panFrom_.reset();
        // Ends the wait, so the paint asked for below renders at once instead of after the rest of
        // the interval.
        settle_.stop();
        updateCursorShape();
        update();
    }
}

void DrawingWidget::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch. A value of 240 is two notches and zooms by 1.25 * 1.25 =
    // 1.5625, -120 zooms by 0.8, and fine wheels give fractions. A purely sideways turn gives 0
    // and is ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0) {
        return;
    }
    cursor_ = event->position();
    zoomAbout(drawing_.view().viewport, event->position(), std::pow(kWheelZoom, notches));
    viewMovedByUser();
    update();
}

// Call it after the viewport has changed. Starting a running timer restarts it, so the rendering
// waits until the last movement is 150 ms old.
void DrawingWidget::viewMovedByUser() {
    drawing_.view().temporaryVectors.clear();
    drawing_.regenerated();
    settle_.start();
}

void DrawingWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (events_.cancelPressed) {
            events_.cancelPressed();
        }
        return;
    }
    if (events_.keyForCommandLine) {
        events_.keyForCommandLine(event);
    }
}

// With no cursor position the overlay drops the rubber band, the dragged set and the pick box
// until the mouse comes back.
void DrawingWidget::leaveEvent(QEvent* /*event*/) {
    cursor_.reset();
    update();
}

} // namespace gui
