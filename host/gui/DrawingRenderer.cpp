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
#include "host/gui/PaintList.h"
#include "host/gui/ScreenTransform.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace gui {
namespace {

// Strokes may reach this far past the screen's edge and still show (pens, text estimates).
constexpr double kMarginPixels = 4.0;
// The threads that thin the entities (each a share of them, in drawing order) and then paint
// the bands of rows. A smaller share is not worth a thread; thinner bands would cost the
// painter more in pieces of strokes met twice than their threads save. The shares and bands
// follow from the drawing and the screen alone, not from the processors, so that a view
// renders to the same pixels everywhere.
constexpr int kMostThreads = 16;
constexpr int kLeastBandRows = 64;
constexpr std::size_t kLeastShare = 32;
// How far ahead of the entity being opened its stub and its object are asked for.
constexpr std::size_t kPrefetchStubs = 16;
constexpr std::size_t kPrefetchObjects = 8;
// A highlight's dashes and gaps, pixels.
constexpr double kHighlightDash = 4.0;

// The image's memory, which the bands' threads write, each its own rows.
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

// How far strokes may reach past the screen's edge and still show: the margin, and half the
// heaviest pen the ink draws.
double marginPixels(const Ink& ink) {
    return kMarginPixels + ink.penWidth(DrawingLooks::kHeaviestLineWeight) / 2.0;
}

// The plan box the view shows, widened by the margin.
ge::Box2d viewBox(const ed::Viewport& view, const Ink& ink) {
    ge::Box2d box;
    for (const AcGePoint2d& corner : view.planCorners()) {
        box.add(corner);
    }
    return box.expandBy(marginPixels(ink) * view.unitsPerPixel());
}

QRectF clipRect(const ed::Viewport& view, const Ink& ink) {
    const double margin = marginPixels(ink);
    return QRectF(-margin, -margin, view.screenWidth + 2 * margin, view.screenHeight + 2 * margin);
}

// The entities of the view, open for read, in drawing order; counts the candidates.
std::vector<AcDbEntity*> openEntities(const AcDbDatabase& database, const ed::Viewport& view,
                                      const Ink& ink, RenderCounts& counts) {
    std::vector<AcDbObjectId> ids;
    database.spatialIndex().query(viewBox(view, ink), ids);
    counts.candidates = ids.size();
    std::vector<AcDbEntity*> entities;
    entities.reserve(ids.size());
    // A whole map's entities lie far apart in memory: the loads of those a little ahead overlap
    // the opening of this one.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i + kPrefetchStubs < ids.size()) {
            db::prefetchStub(ids[i + kPrefetchStubs]);
        }
        if (i + kPrefetchObjects < ids.size()) {
            db::prefetchObject(ids[i + kPrefetchObjects]);
        }
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, ids[i], AcDb::kForRead) == Acad::eOk) {
            entities.push_back(entity);
        }
    }
    return entities;
}

// One thread's share of the entities, painted into its list.
struct Share {
    std::span<AcDbEntity* const> entities;
    PaintList list;
    DrawingLooks looks;
    std::size_t painted = 0;
};

void paintShare(Share& share, const ed::Viewport& view, std::recursive_mutex& shared) {
    EntityPainter entities(share.list, ScreenTransform(view), share.looks, &shared);
    for (AcDbEntity* entity : share.entities) {
        entities.paint(*entity);
    }
    entities.flush();
    share.painted = entities.painted();
}

// Rows [top, top + rows) of the target: the background, then every share's list in order. The
// painter works on the whole target, clipped to the rows: Qt cuts a line at the device's edges
// and steps it from there, so a device of the band's rows alone would round the lines that
// cross its edges differently from one pass over the screen. The clip keeps each thread to its
// rows (and lets Qt write the pixels of thin lines directly).
void paintBand(int top, int rows, const Target& target, const std::deque<Share>& shares,
               std::recursive_mutex& shared) {
    QImage screen(target.bits, target.width, target.height, target.bytesPerLine, target.format);
    QPainter painter(&screen);
    const QRect band(0, top, target.width, rows);
    painter.setClipRect(band);
    painter.fillRect(band, kModelBackground);
    for (const Share& share : shares) {
        share.list.play(painter, band, &shared);
    }
}

// Runs job(0 .. count - 1), each on its own thread but the first, on this one.
void runAtOnce(int count, const std::function<void(int)>& job) {
    std::vector<std::jthread> workers;
    for (int i = 1; i < count; ++i) {
        workers.emplace_back(job, i);
    }
    job(0);
}

// The view's entities, opened for read, painted into the shares' lists, in drawing order,
// clipped to clip; the caller closes them (closeAll) once the lists are made. shared guards what
// the shares' threads share, then and while the lists play.
std::deque<Share> paintShares(const AcDbDatabase& database, const ed::Viewport& view,
                              const Ink& ink, const QRectF& clip, std::recursive_mutex& shared,
                              RenderCounts& counts, std::vector<AcDbEntity*>& opened) {
    opened = openEntities(database, view, ink, counts);
    const std::size_t shareCount =
        std::clamp<std::size_t>(opened.size() / kLeastShare, 1, kMostThreads);
    std::deque<Share> shares;
    for (std::size_t i = 0; i < shareCount; ++i) {
        const std::size_t begin = opened.size() * i / shareCount;
        const std::size_t end = opened.size() * (i + 1) / shareCount;
        shares.push_back({std::span(opened).subspan(begin, end - begin), PaintList(clip, ink),
                          DrawingLooks(database, &shared)});
    }
    runAtOnce(static_cast<int>(shareCount),
              [&](int i) { paintShare(shares[static_cast<std::size_t>(i)], view, shared); });
    for (Share& share : shares) {
        counts.painted += share.painted;
        share.entities = {};
    }
    return shares;
}

void closeAll(std::vector<AcDbEntity*>& entities) {
    for (AcDbEntity* entity : entities) {
        entity->close();
    }
    entities.clear();
}

} // namespace

RenderCounts renderDrawing(QImage& image, const AcDbDatabase& database, const ed::Viewport& view) {
    RenderCounts counts;
    const Target target = targetOf(image, view);
    if (target.bits == nullptr) {
        return counts;
    }
    std::recursive_mutex shared;
    std::vector<AcDbEntity*> opened;
    const std::deque<Share> shares =
        paintShares(database, view, Ink{}, clipRect(view, Ink{}), shared, counts, opened);
    const int bands = std::clamp(target.height / kLeastBandRows, 1, kMostThreads);
    {
        // The lists need the entities no more: they are closed here while the bands paint.
        std::vector<std::jthread> painters;
        for (int i = 0; i < bands; ++i) {
            painters.emplace_back([&, i] {
                const int top = target.height * i / bands;
                paintBand(top, target.height * (i + 1) / bands - top, target, shares, shared);
            });
        }
        closeAll(opened);
    }
    return counts;
}

RenderCounts paintDrawing(QPainter& painter, const AcDbDatabase& database, const ed::Viewport& view,
                          const Ink& ink, const std::optional<QRectF>& shown) {
    RenderCounts counts;
    if (view.screenWidth < 1 || view.screenHeight < 1) {
        return counts;
    }
    const double margin = marginPixels(ink);
    const QRectF clip =
        shown ? shown->adjusted(-margin, -margin, margin, margin).intersected(clipRect(view, ink))
              : clipRect(view, ink);
    std::recursive_mutex shared;
    std::vector<AcDbEntity*> opened;
    const std::deque<Share> shares = paintShares(database, view, ink, clip, shared, counts, opened);
    closeAll(opened);
    const QRectF screen(0, 0, view.screenWidth, view.screenHeight);
    for (const Share& share : shares) {
        share.list.play(painter, screen, &shared);
    }
    return counts;
}

void renderHighlights(QImage& image, const AcDbDatabase& database, const ed::Viewport& view,
                      const std::vector<AcDbObjectId>& highlighted) {
    if (highlighted.empty() || image.isNull()) {
        return;
    }
    PaintList list(clipRect(view, Ink{}), Ink{});
    DrawingLooks looks(database);
    {
        EntityPainter entities(list, ScreenTransform(view), looks);
        for (const AcDbObjectId id : highlighted) {
            AcDbEntity* entity = nullptr;
            if (id.database() == &database &&
                acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
                entities.paint(*entity);
                entity->close();
            }
        }
        entities.flush();
    }
    QPen dashes(kModelBackground, 0);
    dashes.setDashPattern({kHighlightDash, kHighlightDash});
    QPainter painter(&image);
    list.play(painter, QRectF(image.rect()), nullptr, &dashes);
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
