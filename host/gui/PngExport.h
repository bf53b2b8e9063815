// Pictures of a drawing as PNG files, painted as the screen paints it.
#pragma once

#include "host/core/ed/Viewport.h"

#include <QImage>
#include <QString>
#include <optional>

class AcDbDatabase;

namespace gui {

// The largest picture side, in pixels.
inline constexpr int kLargestPictureSide = 16384;
// The border around a picture of the extents, as a share of the extents' side that binds.
inline constexpr double kPictureBorder = 0.02;

// The rectangle of display coordinates (along view's direction and twist) that holds the
// extents of model space, recomputed. None for a drawing without geometry.
struct DisplayBox {
    AcGePoint2d low;
    AcGePoint2d high;
};
std::optional<DisplayBox> displayExtents(AcDbDatabase& database, const ed::Viewport& view);

// The view of a picture width x height pixels: what `shown` shows (at least its width and
// height about its centre, as acedSetCurrentView fits them), or, with extents, the whole
// drawing (the extents of model space, recomputed, seen along the view's direction) within a
// border of kPictureBorder. None for a size outside 1..kLargestPictureSide, or extents of a
// drawing without geometry.
std::optional<ed::Viewport> pictureView(AcDbDatabase& database, const ed::Viewport& shown,
                                        int width, int height, bool extents);

// The drawing painted for the view (gui::renderDrawing), at the view's screen size.
QImage renderPicture(const AcDbDatabase& database, const ed::Viewport& view);

// Writes the image as a PNG file through platform::files::AtomicFile: a temporary file beside
// path, renamed over it when complete, so that a failed write leaves an existing file as it was
// (a link is followed; a special, hard-linked or read-only target is refused). The reason, when
// it fails.
std::optional<QString> savePng(const QImage& image, const QString& path);

} // namespace gui
