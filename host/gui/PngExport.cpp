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
        view.fitWindow(shown.center, shown.width(), shown.height);
        return view;
    }
    database.updateExt();
    const AcGePoint3d low = database.extmin();
    const AcGePoint3d high = database.extmax();
    if (!(low.x <= high.x && low.y <= high.y && low.z <= high.z)) {
        return std::nullopt;
    }
    double minX = INFINITY;
    double minY = INFINITY;
    double maxX = -INFINITY;
    double maxY = -INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d display = view.toDisplay(AcGePoint3d((corner & 1) != 0 ? high.x : low.x,
                                                               (corner & 2) != 0 ? high.y : low.y,
                                                               (corner & 4) != 0 ? high.z : low.z));
        minX = std::min(minX, display.x);
        minY = std::min(minY, display.y);
        maxX = std::max(maxX, display.x);
        maxY = std::max(maxY, display.y);
    }
    // A thin border, so that what lies on the extents' edge is not painted on the picture's.
    const double grown = 1 + 2 * kPictureBorder;
    if (!view.fitWindow(AcGePoint2d((minX + maxX) / 2, (minY + maxY) / 2), (maxX - minX) * grown,
                        (maxY - minY) * grown)) {
        return std::nullopt;
    }
    return view;
}

QImage renderPicture(const AcDbDatabase& database, const ed::Viewport& view) {
    QImage image(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
    renderDrawing(image, database, view);
    return image;
}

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
