// The view's entities found through the spatial index and painted in drawing order, in bands of
// the screen on a few threads.
#include "host/gui/DrawingRenderer.h"

#include "host/core/db/Database.h"
#include "host/core/db/Open.h"
#include "host/core/db/SpatialIndex.h"
#include "host/core/ge/Box.h"
#include "host/gui/AciPalette.h"
#include "host/gui/DrawingLooks.h"
#include "host/gui/EntityPainter.h"
#include "host/gui/ScreenTransform.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace gui {
namespace {

// Strokes may reach this far past the screen's edge and still show (pens, text estimates).
constexpr double kMarginPixels = 4.0;
// Thinner bands would cost more in thinning the vertices of the polylines that cross several
// than their threads save. The bands follow from the screen alone, not from the processors, so
// that a view renders to the same pixels everywhere.
constexpr int kLeastBandRows = 64;
constexpr int kMostBands = 8;

// Rows [top, top + rows) of the screen and the entities that meet them.
struct Band {
    int top = 0;
    int rows = 0;
    std::vector<AcDbEntity*> entities; // open for read, in drawing order
    std::vector<bool> counted;         // the entity is counted in this band (its first)
    std::size_t painted = 0;
};

// The rows of the image that the bands write: the image's memory, shared by the threads.
struct Target {
    uchar* bits = nullptr; // the first row; the others follow bytesPerLine apart
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_RGB32;
    int width = 0; // the screen's, within the image
    int height = 0;
};

// The part of image that is view's screen (all of it, as the caller keeps the sizes equal).
Target targetOf(QImage& image, const ed::Viewport& view) {
    Target target;
    target.width = std::min(image.width(), view.screenWidth);
    target.height = std::min(image.height(), view.screenHeight);
    if (target.width > 0 && target.height > 0) {
        target.bits = image.bits();
        target.bytesPerLine = image.bytesPerLine();
        target.format = image.format();
    }
    return target;
}

// The view of a band's rows alone.
ed::Viewport bandView(const ed::Viewport& view, const Band& band) {
    ed::Viewport rows = view;
    const double upp = view.unitsPerPixel();
    rows.center.y = view.center.y + (view.screenHeight / 2.0 - (band.top + band.rows / 2.0)) * upp;
    rows.height = band.rows * upp;
    rows.screenHeight = band.rows;
    return rows;
}

// The plan box the view shows, widened by the margin.
ge::Box2d viewBox(const ed::Viewport& view) {
    ge::Box2d box;
    for (const AcGePoint2d& corner : view.planCorners()) {
        box.add(corner);
    }
    return box.expandBy(kMarginPixels * view.unitsPerPixel());
}

// The band's rows widened by the margin, in the screen's pixels.
QRectF clipRect(const ed::Viewport& view, const Band& band) {
    return QRectF(-kMarginPixels, band.top - kMarginPixels, view.screenWidth + 2 * kMarginPixels,
                  band.rows + 2 * kMarginPixels);
}

// Cuts the target's rows into bands and opens the entities of each; counts the candidates.
std::vector<Band> openBands(const AcDbDatabase& database, const ed::Viewport& view, int height,
                            RenderCounts& counts) {
    const int n = std::clamp(height / kLeastBandRows, 1, kMostBands);
    std::vector<Band> bands(static_cast<std::size_t>(n));
    std::unordered_set<AcDbObjectId> seen;
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < n; ++i) {
        Band& band = bands[static_cast<std::size_t>(i)];
        band.top = height * i / n;
        band.rows = height * (i + 1) / n - band.top;
        ids.clear();
        database.spatialIndex().query(viewBox(bandView(view, band)), ids);
        for (const AcDbObjectId id : ids) {
            const bool first = seen.insert(id).second;
            AcDbEntity* entity = nullptr;
            if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
                band.entities.push_back(entity);
                band.counted.push_back(first);
            }
        }
    }
    counts.candidates = seen.size();
    return bands;
}

void closeBands(std::vector<Band>& bands) {
    for (Band& band : bands) {
        for (AcDbEntity* entity : band.entities) {
            entity->close();
        }
    }
}

// Paints a band on its rows of the target, in the screen's pixels.
void paintBand(Band& band, const Target& target, const ed::Viewport& view, DrawingLooks& looks,
               std::recursive_mutex& shared) {
    QImage rows(target.bits + band.top * target.bytesPerLine, target.width, band.rows,
                target.bytesPerLine, target.format);
    QPainter painter(&rows);
    painter.translate(0, -band.top);
    painter.fillRect(QRect(0, band.top, target.width, band.rows), kModelBackground);
    EntityPainter entities(painter, ScreenTransform(view), clipRect(view, band), looks, &shared);
    for (std::size_t i = 0; i < band.entities.size(); ++i) {
        const std::size_t before = entities.painted();
        entities.paint(*band.entities[i]);
        if (band.counted[i]) {
            band.painted += entities.painted() - before;
        }
    }
    entities.flush();
}

} // namespace

RenderCounts renderDrawing(QImage& image, const AcDbDatabase& database, const ed::Viewport& view) {
    RenderCounts counts;
    const Target target = targetOf(image, view);
    if (target.bits == nullptr) {
        return counts;
    }
    std::vector<Band> bands = openBands(database, view, target.height, counts);
    std::recursive_mutex shared;
    std::vector<DrawingLooks> looks;
    looks.reserve(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        looks.emplace_back(database, &shared);
    }
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < bands.size(); ++i) {
            workers.emplace_back(paintBand, std::ref(bands[i]), std::cref(target), std::cref(view),
                                 std::ref(looks[i]), std::ref(shared));
        }
        paintBand(bands.front(), target, view, looks.front(), shared);
    }
    closeBands(bands);
    for (const Band& band : bands) {
        counts.painted += band.painted;
    }
    return counts;
}

void renderTemporaryVectors(QPainter& painter, const std::vector<ed::TemporaryVector>& vectors,
                            const ed::Viewport& view) {
    const ScreenTransform screen(view);
    painter.save();
    for (const ed::TemporaryVector& vector : vectors) {
        QPen pen;
        pen.setWidth(0);
        if (vector.color < 0) {
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            pen.setColor(Qt::white);
        } else {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            pen.setColor(QColor::fromRgb(aciRgb(vector.color)));
        }
        pen.setStyle(vector.highlighted ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(screen.apply(vector.from), screen.apply(vector.to));
    }
    painter.restore();
}

} // namespace gui
