// Recording strokes, fills and texts, and playing them onto bands of rows.
#include "host/gui/PaintList.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace gui {
namespace {

// Strokes are played in pieces of this many points, each drawn only where it meets the band:
// a long polyline crosses many bands, and the painter would clip every segment in each.
constexpr std::size_t kPiecePoints = 32;

// Whether rows from top to bottom meet the band of rows, a pixel of pen to spare.
bool meetRows(double top, double bottom, const QRectF& rows) {
    return bottom >= rows.top() - 1.0 && top <= rows.bottom() + 1.0;
}

// The rows that points span: top > bottom when there are none.
std::pair<double, double> rowsOf(const QPointF* points, std::size_t count) {
    double top = INFINITY;
    double bottom = -INFINITY;
    for (const QPointF* p = points; p != points + count; ++p) {
        top = std::min(top, p->y());
        bottom = std::max(bottom, p->y());
    }
    return {top, bottom};
}

void drawPolyline(QPainter& painter, const QPointF* points, std::size_t count) {
    if (count > 1) {
        painter.drawPolyline(points, static_cast<int>(count));
    }
}

} // namespace

QColor Ink::color(const QColor& color) const {
    return onPaper && color == QColor(Qt::white) ? QColor(Qt::black) : color;
}

PixelPath& PaintList::strokes(const QColor& color, int lineWeight) {
    const Pen pen{ink_.color(color), ink_.penWidth(lineWeight)};
    if (!strokeOpen_ || strokes_.back().pen != pen) {
        close();
        Stroke stroke;
        stroke.pen = pen;
        stroke.firstRun = path_.starts().size();
        stroke.firstDot = path_.dots().size();
        items_.push_back({Kind::stroke, strokes_.size()});
        strokes_.push_back(stroke);
        strokeOpen_ = true;
    }
    return path_;
}

void PaintList::close() {
    if (!strokeOpen_) {
        return;
    }
    path_.finish();
    Stroke& stroke = strokes_.back();
    stroke.endRun = path_.starts().size();
    stroke.endDot = path_.dots().size();
    const std::size_t firstPoint =
        stroke.firstRun < stroke.endRun ? path_.starts()[stroke.firstRun] : path_.points().size();
    const auto [top, bottom] =
        rowsOf(path_.points().data() + firstPoint, path_.points().size() - firstPoint);
    const auto [dotsTop, dotsBottom] =
        rowsOf(path_.dots().data() + stroke.firstDot, stroke.endDot - stroke.firstDot);
    stroke.top = std::min(top, dotsTop);
    stroke.bottom = std::max(bottom, dotsBottom);
    strokeOpen_ = false;
}

void PaintList::fill(const QColor& color, const QPolygonF& polygon) {
    close();
    items_.push_back({Kind::fill, fills_.size()});
    fills_.push_back({ink_.color(color), polygon});
}

void PaintList::text(const QColor& color, const QTransform& toScreen, const QFont& font,
                     const std::vector<PlacedLine>& lines) {
    close();
    items_.push_back({Kind::text, texts_.size()});
    texts_.push_back({ink_.color(color), toScreen, font, lines});
}

void PaintList::play(QPainter& painter, const QRectF& rows, std::recursive_mutex* textLock) const {
    std::optional<Pen> pen;
    for (const Item& item : items_) {
        if (item.kind == Kind::stroke) {
            playStroke(painter, strokes_[item.index], rows, pen);
        } else if (item.kind == Kind::fill) {
            const Fill& fill = fills_[item.index];
            if (fill.polygon.boundingRect().adjusted(0, -1, 0, 1).intersects(rows)) {
                painter.setPen(Qt::NoPen);
                pen.reset();
                painter.setBrush(fill.color);
                painter.drawPolygon(fill.polygon);
                painter.setBrush(Qt::NoBrush);
            }
        } else {
            const Text& text = texts_[item.index];
            const auto fonts = textLock != nullptr ? std::unique_lock(*textLock)
                                                   : std::unique_lock<std::recursive_mutex>();
            painter.save();
            painter.setTransform(text.toScreen, true);
            painter.setFont(text.font);
            painter.setPen(text.color);
            for (const PlacedLine& line : text.lines) {
                painter.drawText(line.origin, line.text);
            }
            painter.restore();
            pen.reset();
        }
    }
}

void PaintList::playRun(QPainter& painter, const QPointF* points, std::size_t count,
                        const QRectF& rows) {
    // The pieces share their end points; those that meet the rows in a row are drawn as one.
    std::size_t drawFrom = 0;
    std::size_t drawTo = 0;
    for (std::size_t begin = 0; begin + 1 < count; begin += kPiecePoints - 1) {
        const std::size_t end = std::min(begin + kPiecePoints, count);
        const auto [top, bottom] = rowsOf(points + begin, end - begin);
        if (!meetRows(top, bottom, rows)) {
            continue;
        }
        if (drawTo != begin + 1) {
            drawPolyline(painter, points + drawFrom, drawTo - drawFrom);
            drawFrom = begin;
        }
        drawTo = end;
    }
    drawPolyline(painter, points + drawFrom, drawTo - drawFrom);
}

void PaintList::playStroke(QPainter& painter, const Stroke& stroke, const QRectF& rows,
                           std::optional<Pen>& pen) const {
    // The rows that the pen reaches beyond the points.
    const double reach = stroke.pen.width / 2.0;
    const QRectF reached = rows.adjusted(0, -reach, 0, reach);
    if (!meetRows(stroke.top, stroke.bottom, reached)) {
        return;
    }
    if (pen != stroke.pen) {
        // Lines of a weight end and bend round, as plotted lines do.
        painter.setPen(stroke.pen.width > 0.0 ? QPen(stroke.pen.color, stroke.pen.width,
                                                     Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                              : QPen(stroke.pen.color, 0));
        pen = stroke.pen;
    }
    const std::vector<QPointF>& points = path_.points();
    const std::vector<std::size_t>& starts = path_.starts();
    for (std::size_t run = stroke.firstRun; run < stroke.endRun; ++run) {
        const std::size_t end = run + 1 < starts.size() ? starts[run + 1] : points.size();
        playRun(painter, points.data() + starts[run], end - starts[run], reached);
    }
    if (stroke.endDot > stroke.firstDot) {
        painter.drawPoints(path_.dots().data() + stroke.firstDot,
                           static_cast<int>(stroke.endDot - stroke.firstDot));
    }
}

} // namespace gui
