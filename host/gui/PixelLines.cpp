// Pixel walks of thin lines into 32-bit images.
#include "host/gui/PixelLines.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace gui {

namespace {

// Rounds down by truncation above zero: the points handed over lie within a clip rectangle a
// few pixels around the screen, far inside this offset.
constexpr int kOffset = 1 << 20;

int pixelOf(double v) {
    return static_cast<int>(v + kOffset) - kOffset;
}

struct Canvas {
    uchar* bits;
    qsizetype bytesPerLine;
    int left, top, right, bottom; // the clip, right and bottom exclusive
    QRgb color;

    // One comparison a side: below the clip's left or top wraps round to a large unsigned.
    void set(int x, int y) const {
        if (static_cast<unsigned>(x - left) < static_cast<unsigned>(right - left) &&
            static_cast<unsigned>(y - top) < static_cast<unsigned>(bottom - top)) {
            reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] = color;
        }
    }
};

// A canvas that sets the pixels of the walk as a dash pattern says: the walk's pixels counted
// from the polyline's first.
struct DashedCanvas {
    Canvas canvas;
    int on;
    int period;
    mutable int at = 0;

    void set(int x, int y) const {
        if (at < on) {
            canvas.set(x, y);
        }
        at = at + 1 < period ? at + 1 : 0;
    }
};

// The pixels of a polyline on a canvas, each segment from the pixel of its start to the pixel
// of its end.
template <class Pixels>
struct Walk {
    const Pixels& pixels;

    // The pixels after (x, y) up to (toX, toY), Bresenham's walk.
    void walk(int x, int y, int toX, int toY) const {
        // The common step of a thinned path, to a pixel next to the last (the walk's one pixel
        // there), without the walk's unpredictable branches.
        if (static_cast<unsigned>(toX - x + 1) <= 2u && static_cast<unsigned>(toY - y + 1) <= 2u) {
            if (toX != x || toY != y) {
                pixels.set(toX, toY);
            }
            return;
        }
        const int dx = toX > x ? toX - x : x - toX;
        const int dy = toY > y ? toY - y : y - toY;
        const int sx = toX > x ? 1 : -1;
        const int sy = toY > y ? 1 : -1;
        // The steps without branches: on a slant either choice is as likely as the other, and
        // a mispredicted branch costs more than the step.
        int err = dx - dy;
        while (x != toX || y != toY) {
            const int e2 = 2 * err;
            const int alongX = e2 > -dy ? 1 : 0;
            const int alongY = e2 < dx ? 1 : 0;
            err += alongY * dx - alongX * dy;
            x += alongX * sx;
            y += alongY * sy;
            pixels.set(x, y);
        }
    }

    void polyline(const QPointF* points, std::size_t count) const {
        int x = pixelOf(points[0].x());
        int y = pixelOf(points[0].y());
        pixels.set(x, y);
        for (std::size_t i = 1; i < count; ++i) {
            const int toX = pixelOf(points[i].x());
            const int toY = pixelOf(points[i].y());
            walk(x, y, toX, toY);
            x = toX;
            y = toY;
        }
    }
};

bool isPlainRaster(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

std::optional<PixelLines> PixelLines::of(QPainter& painter, const QRectF& rows) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image ||
        !painter.combinedTransform().isIdentity() ||
        painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0) {
        return std::nullopt;
    }
    auto* image = static_cast<QImage*>(device);
    if (!isPlainRaster(*image) || image->devicePixelRatio() != 1.0) {
        return std::nullopt;
    }
    QRect clip = image->rect() & rows.toAlignedRect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() != 1) {
            return std::nullopt;
        }
        clip &= region.boundingRect();
    }
    return PixelLines(image->bits(), image->bytesPerLine(), clip);
}

void PixelLines::polyline(const QPointF* points, std::size_t count, QRgb color,
                          const Dashes* dashes) const {
    if (count == 0 || clip_.isEmpty()) {
        return;
    }
    const Canvas canvas{bits_,       bytesPerLine_,     clip_.left(),
                        clip_.top(), clip_.right() + 1, clip_.bottom() + 1,
                        color};
    if (dashes != nullptr && dashes->off > 0) {
        const DashedCanvas dashed{canvas, std::max(dashes->on, 0),
                                  std::max(dashes->on, 0) + dashes->off};
        Walk<DashedCanvas>{dashed}.polyline(points, count);
    } else {
        Walk<Canvas>{canvas}.polyline(points, count);
    }
}

void PixelLines::dots(const QPointF* points, std::size_t count, QRgb color) const {
    const Canvas canvas{bits_,       bytesPerLine_,     clip_.left(),
                        clip_.top(), clip_.right() + 1, clip_.bottom() + 1,
                        color};
    for (std::size_t i = 0; i < count; ++i) {
        canvas.set(pixelOf(points[i].x()), pixelOf(points[i].y()));
    }
}

} // namespace gui
