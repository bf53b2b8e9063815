// The view's entities found through the spatial index and painted in drawing order.
#include "host/gui/DrawingRenderer.h"

#include "host/core/db/Database.h"
#include "host/core/db/Open.h"
#include "host/core/db/SpatialIndex.h"
#include "host/core/ge/Box.h"
#include "host/gui/AciPalette.h"
#include "host/gui/DrawingLooks.h"
#include "host/gui/EntityPainter.h"
#include "host/gui/ScreenTransform.h"

#include <QPainter>
#include <algorithm>

namespace gui {
namespace {

// Strokes may reach this far past the screen's edge and still show (pens, text estimates).
constexpr double kMarginPixels = 4.0;

// The plan box the view shows, widened by the margin.
ge::Box2d viewBox(const ed::Viewport& view) {
    ge::Box2d box;
    for (const AcGePoint2d& corner : view.planCorners()) {
        box.add(corner);
    }
    return box.expandBy(kMarginPixels * view.unitsPerPixel());
}

QRectF clipRect(const ed::Viewport& view) {
    return QRectF(-kMarginPixels, -kMarginPixels, view.screenWidth + 2 * kMarginPixels,
                  view.screenHeight + 2 * kMarginPixels);
}

} // namespace

RenderCounts renderDrawing(QPainter& painter, const AcDbDatabase& database,
                           const ed::Viewport& view) {
    RenderCounts counts;
    painter.fillRect(QRect(0, 0, view.screenWidth, view.screenHeight), kModelBackground);
    std::vector<AcDbObjectId> ids;
    database.spatialIndex().query(viewBox(view), ids);
    counts.candidates = ids.size();
    DrawingLooks looks(database);
    EntityPainter entities(painter, ScreenTransform(view), clipRect(view), looks);
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        entities.paint(*entity);
        entity->close();
    }
    entities.flush();
    counts.painted = entities.painted();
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
