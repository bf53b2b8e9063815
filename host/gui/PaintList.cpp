// Recording strokes, fills and texts, and playing them onto bands of rows.
#include "host/gui/PaintList.h"

#include "host/gui/PixelLines.h"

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

// The part of a polygon inside the rectangle (Sutherland and Hodgman: cut by each side in turn;
// the rectangle is convex, so what lies inside keeps its even-odd parity).
QPolygonF clipped(const QPolygonF& polygon, const QRectF& rect) {
    QPolygonF in = polygon;
    for (int side = 0; side < 4 && !in.isEmpty(); ++side) {
        const auto inside = [&](const QPointF& p) {
            switch (side) {
            case 0:
                return p.x() >= rect.left();
            case 1:
                return p.x() <= rect.right();
            case 2:
                return p.y() >= rect.top();
            default:
                return p.y() <= rect.bottom();
            }
        };
        const auto cut = [&](const QPointF& a, const QPointF& b) {
            const double t =
                side < 2 ? ((side == 0 ? rect.left() : rect.right()) - a.x()) / (b.x() - a.x())
                         : ((side == 2 ? rect.top() : rect.bottom()) - a.y()) / (b.y() - a.y());
            return a + (b - a) * t;
        };
        QPolygonF out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF& a = in[i];
            const QPointF& b = in[(i + 1) % in.size()];
            if (inside(a)) {
                out << a;
                if (!inside(b)) {
                    out << cut(a, b);
                }
            } else if (inside(b)) {
                out << cut(a, b);
            }
        }
        in = std::move(out);
    }
    return in;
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
    // The rows of each piece of the runs, taken once here rather than by every band.
    const std::vector<QPointF>& points = path_.points();
    const std::vector<std::size_t>& starts = path_.starts();
    for (std::size_t run = stroke.firstRun; run < stroke.endRun; ++run) {
        const std::size_t end = run + 1 < starts.size() ? starts[run + 1] : points.size();
        runPieces_.push_back(pieceRows_.size());
        for (std::size_t begin = starts[run]; begin + 1 < end; begin += kPiecePoints - 1) {
            pieceRows_.push_back(
                rowsOf(points.data() + begin, std::min(begin + kPiecePoints, end) - begin));
        }
    }
    strokeOpen_ = false;
}

void PaintList::fill(const QColor& color, const QPolygonF& polygon) {
    close();
    items_.push_back({Kind::fill, fills_.size()});
    fills_.push_back({ink_.color(color), polygon});
}

void PaintList::area(const QColor& color, const std::vector<QPolygonF>& polygons) {
    Area area;
    area.color = color;
    area.path.setFillRule(Qt::OddEvenFill);
    for (const QPolygonF& polygon : polygons) {
        const QPolygonF inside = clipped(polygon, clip());
        if (inside.size() >= 3) {
            area.path.addPolygon(inside);
            area.path.closeSubpath();
        }
    }
    if (area.path.isEmpty()) {
        return;
    }
    area.bounds = area.path.boundingRect();
    close();
    items_.push_back({Kind::area, areas_.size()});
    areas_.push_back(std::move(area));
}

void PaintList::text(const QColor& color, const QTransform& toScreen, const QFont& font,
                     const std::vector<PlacedLine>& lines) {
    close();
    items_.push_back({Kind::text, texts_.size()});
    texts_.push_back({ink_.color(color), toScreen, font, lines});
}

void PaintList::play(QPainter& painter, const QRectF& rows, std::recursive_mutex* textLock,
                     const QPen* strokePen) const {
    std::optional<Pen> pen;
    // Thin lines onto a raster image are set pixel by pixel, and so are a highlight's dashes
    // over them: the painter would step a line through other pixels than the walk took, and
    // leave a stroke solid where its dashes of the background's colour miss it.
    const std::optional<PixelLines> pixels = PixelLines::of(painter, rows);
    for (const Item& item : items_) {
        if (item.kind == Kind::stroke) {
            playStroke(painter, strokes_[item.index], rows, pen, strokePen,
                       pixels ? &*pixels : nullptr);
        } else if (item.kind == Kind::area) {
            // A highlight's pass dashes the outlines only; the fill is in the image already.
            const Area& area = areas_[item.index];
            if (strokePen == nullptr && area.bounds.adjusted(0, -1, 0, 1).intersects(rows)) {
                const auto fills = textLock != nullptr ? std::unique_lock(*textLock)
                                                       : std::unique_lock<std::recursive_mutex>();
                painter.setPen(Qt::NoPen);
                pen.reset();
                painter.setBrush(area.color);
                painter.drawPath(area.path);
                painter.setBrush(Qt::NoBrush);
            }
        } else if (item.kind == Kind::fill) {
            const Fill& fill = fills_[item.index];
            if (fill.polygon.boundingRect().adjusted(0, -1, 0, 1).intersects(rows)) {
                const auto fills = textLock != nullptr ? std::unique_lock(*textLock)
                                                       : std::unique_lock<std::recursive_mutex>();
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
                        const std::pair<double, double>* pieceRows, const QRectF& rows,
                        const PixelLines* pixels, QRgb color, const PixelLines::Dashes* dashes) {
    const auto draw = [&](std::size_t from, std::size_t to) {
        if (to - from < 2) {
            return;
        }
        if (pixels != nullptr) {
            pixels->polyline(points + from, to - from, color, dashes);
        } else {
            drawPolyline(painter, points + from, to - from);
        }
    };
    // The pieces share their end points; those that meet the rows in a row are drawn as one.
    std::size_t drawFrom = 0;
    std::size_t drawTo = 0;
    for (std::size_t begin = 0; begin + 1 < count; begin += kPiecePoints - 1, ++pieceRows) {
        const std::size_t end = std::min(begin + kPiecePoints, count);
        const auto [top, bottom] = *pieceRows;
        if (!meetRows(top, bottom, rows)) {
            continue;
        }
        if (drawTo != begin + 1) {
            draw(drawFrom, drawTo);
            drawFrom = begin;
        }
        drawTo = end;
    }
    draw(drawFrom, drawTo);
}

void PaintList::playStroke(QPainter& painter, const Stroke& stroke, const QRectF& rows,
                           std::optional<Pen>& pen, const QPen* strokePen,
                           const PixelLines* pixels) const {
    // The rows that the pen reaches beyond the points.
    const double reach = stroke.pen.width / 2.0;
    const QRectF reached = rows.adjusted(0, -reach, 0, reach);
    if (!meetRows(stroke.top, stroke.bottom, reached)) {
        return;
    }
    if (strokePen != nullptr) {
        // A highlight's dashes as wide as the stroke they lie on.
        QPen dashes = *strokePen;
        dashes.setWidthF(stroke.pen.width);
        painter.setPen(dashes);
        pen.reset();
    } else if (pen != stroke.pen) {
        // Lines of a weight end and bend round, as plotted lines do.
        painter.setPen(stroke.pen.width > 0.0 ? QPen(stroke.pen.color, stroke.pen.width,
                                                     Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                              : QPen(stroke.pen.color, 0));
        pen = stroke.pen;
    }
    // A line one pixel thin in an opaque colour is a walk of pixels, and so are the dashes of a
    // highlight over it.
    if (stroke.pen.width != 0.0 || stroke.pen.color.alpha() != 255 ||
        (strokePen != nullptr && strokePen->color().alpha() != 255)) {
        pixels = nullptr;
    }
    const QRgb color = strokePen != nullptr ? strokePen->color().rgba() : stroke.pen.color.rgba();
    std::optional<PixelLines::Dashes> dashes;
    if (strokePen != nullptr && strokePen->style() == Qt::CustomDashLine &&
        strokePen->dashPattern().size() == 2) {
        dashes = PixelLines::Dashes{static_cast<int>(std::lround(strokePen->dashPattern()[0])),
                                    static_cast<int>(std::lround(strokePen->dashPattern()[1]))};
    }
    const std::vector<QPointF>& points = path_.points();
    const std::vector<std::size_t>& starts = path_.starts();
    for (std::size_t run = stroke.firstRun; run < stroke.endRun; ++run) {
        const std::size_t end = run + 1 < starts.size() ? starts[run + 1] : points.size();
        playRun(painter, points.data() + starts[run], end - starts[run],
                pieceRows_.data() + runPieces_[run], reached, pixels, color,
                dashes ? &*dashes : nullptr);
    }
    if (stroke.endDot > stroke.firstDot) {
        const QPointF* dots = path_.dots().data() + stroke.firstDot;
        const std::size_t count = stroke.endDot - stroke.firstDot;
        if (pixels != nullptr) {
            pixels->dots(dots, count, color);
        } else {
            painter.drawPoints(dots, static_cast<int>(count));
        }
    }
}

} // namespace gui
