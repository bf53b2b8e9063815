// Picture views, rendering into an image, and atomic PNG files.
#include "host/gui/PngExport.h"

#include "host/core/db/Database.h"
#include "host/gui/DrawingRenderer.h"
#include "platform/files/AtomicFile.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

namespace gui {

std::optional<ed::Viewport> pictureView(AcDbDatabase& database, const ed::Viewport& shown,
                                        int width, int height, bool extents) {
    if (width < 1 || height < 1 || width > kLargestPictureSide || height > kLargestPictureSide) {
        return std::nullopt;
    }
    ed::Viewport view = shown;
    view.screenWidth = width;
    view.screenHeight = height;
    if (!extents) {
        // The window comes from shown, not from view, whose screen size has already been replaced
        // by the picture's. That size has to be set first, as it is what the window is fitted to.
        view.fitWindow(shown.center, shown.width(), shown.height);
        return view;
    }
    const std::optional<DisplayBox> box = displayExtents(database, view);
    if (!box) {
        return std::nullopt;
    }
    // A thin border, so that what lies on the extents' edge is not painted on the picture's.
    const double grown = 1 + 2 * kPictureBorder;
    // The border is added on both sides, so the factor is 1.04: extents 100 units wide are fitted
    // as 104, with 2 units free at each edge.
    if (!view.fitWindow(AcGePoint2d((box->low.x + box->high.x) / 2, (box->low.y + box->high.y) / 2),
                        (box->high.x - box->low.x) * grown, (box->high.y - box->low.y) * grown)) {
        return std::nullopt;
    }
    return view;
}

std::optional<DisplayBox> displayExtents(AcDbDatabase& database, const ed::Viewport& view) {
    database.updateExt();
    const AcGePoint3d low = database.extmin();
    const AcGePoint3d high = database.extmax();
    // Extents whose low corner lies above the high one hold no geometry; the negated form also
    // refuses a NaN.
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z)) {
        return std::nullopt;
    }
    DisplayBox box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    // All eight corners are needed, since in a slanted or twisted view any of them can be
    // outermost. The bits of corner choose the coordinates: 5 takes high x, low y and high z. The
    // result bounds the extents' box, so it can be larger than the geometry itself.
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d display = view.toDisplay(AcGePoint3d((corner & 1) != 0 ? high.x : low.x,
                                                               (corner & 2) != 0 ? high.y : low.y,
                                                               (corner & 4) != 0 ? high.z : low.z));
        box.low = AcGePoint2d(std::min(box.low.x, display.x), std::min(box.low.y, display.y));
        box.high = AcGePoint2d(std::max(box.high.x, display.x), std::max(box.high.y, display.y));
    }
    return box;
}

// The image gets the view's screen size, so a view from pictureView yields exactly the picture
// asked for.
QImage renderPicture(const AcDbDatabase& database, const ed::Viewport& view) {
    QImage image(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
    renderDrawing(image, database, view);
    return image;
}

// Encoded in memory before the file is touched, so an encoding failure leaves path alone. An empty
// result means success.
std::optional<QString> savePng(const QImage& image, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return QStringLiteral("the picture could not be encoded");
    }
    // Saved as every file of the system is saved (links followed, special files refused).
    std::string error;
    if (!platform::files::replaceFile(
            path.toStdString(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0644,
            error)) {
        return QString::fromStdString(error);
    }
    return std::nullopt;
}

} // namespace gui
