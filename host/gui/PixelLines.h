// gui::PixelLines: thin lines of one opaque colour set pixel by pixel into a raster image.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QtGlobal>
#include <cstddef>
#include <optional>

class QPainter;

namespace gui {

// Where a painter paints onto a 32-bit raster image as it stands (no transform, no
// antialiasing, plain source-over at full opacity, no clip or one rectangle): there a line one
// pixel thin is a walk of pixels, set at a few nanoseconds each where the painter's general
// path costs tens of nanoseconds per segment, which a view of a whole contour map, a segment
// per pixel of ink, would spend millions of times.
//
// The pixels: a point lies in the pixel that holds it (x and y rounded down); a segment runs
// from the pixel of its start to the pixel of its end by the 8-connected walk between them
// (Bresenham's). Only pixels within clip are set.
class PixelLines {
public:
    // A dash pattern in pixels along the walk: on pixels set, off pixels left, from the first
    // pixel of each polyline.
    struct Dashes {
        int on = 1;
        int off = 0;
    };

    // The painter's device as a raster target whose pixels within rows (a band of the screen)
    // may be set, when it is one (see above); none otherwise.
    static std::optional<PixelLines> of(QPainter& painter, const QRectF& rows);

    // A polyline of count points (count >= 1: one point is a dot), solid or in dashes.
    void polyline(const QPointF* points, std::size_t count, QRgb color,
                  const Dashes* dashes = nullptr) const;
    void dots(const QPointF* points, std::size_t count, QRgb color) const;

private:
    PixelLines(uchar* bits, qsizetype bytesPerLine, const QRect& clip)
        : bits_(bits), bytesPerLine_(bytesPerLine), clip_(clip) {}

    uchar* bits_;
    qsizetype bytesPerLine_;
    QRect clip_;
};

} // namespace gui
