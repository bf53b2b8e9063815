// Painting each entity class: strokes, wide pieces, texts and block references.
#include "host/gui/EntityPainter.h"

#include "host/core/db/Arc.h"
#include "host/core/db/BlockExtents.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Database.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Line.h"
#include "host/core/db/MText.h"
#include "host/core/db/Open.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Shape.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/Chain2d.h"
#include "host/core/ge/Flatten.h"
#include "host/core/ge/HatchLines.h"
#include "host/core/ge/Loop2d.h"
#include "host/gui/TextPlacement.h"

#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

namespace gui {
namespace {

// Below this many pixels of width a wide piece is drawn as a line.
constexpr double kFillWidthPixels = 1.5;
// Below this many pixels of capital height a text is not drawn.
constexpr double kLegiblePixels = 1.5;
// A hatch pattern whose lines are closer than this many pixels is drawn filled; dashes whose
// pattern repeats within it are drawn as whole lines.
constexpr double kPatternSpacingPixels = 2.0;
// More pieces of pattern lines than this in one hatch, and it is drawn filled.
constexpr std::size_t kMostPatternStrokes = 200000;

// The points of piece i of a chain in plane coordinates, within tol.
void piecePoints(const ge::Chain2d& chain, std::size_t i, double tol, std::vector<QPointF>& out) {
    // The ends are written as given and just the points between them are computed, so neighbouring
    // pieces meet exactly. A straight piece, or one whose ends coincide, gives its two ends.
    const ge::Piece2d piece = chain.piece(i);
    out.clear();
    out.emplace_back(piece.from.x, piece.from.y);
    if (piece.bulge != 0.0 && std::isfinite(piece.bulge) && piece.from != piece.to) {
        const ge::BulgeArc2d arc(piece.from, piece.to, piece.bulge);
        const double r = arc.radius();
        // The angle step whose chord strays tol from the arc.
        const double step = r > tol ? 2.0 * std::acos(1.0 - tol / r) : arc.halfAngle();
        const double sweep = arc.endPhi() - arc.startPhi();
        // The clamp keeps at least one chord and bounds the points that a huge arc at a fine
        // tolerance can ask for.
        const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 1, 4096);
        for (int k = 1; k < n; ++k) {
            const AcGePoint2d p = arc.pointAt(arc.startPhi() + sweep * k / n);
            out.emplace_back(p.x, p.y);
        }
    }
    out.emplace_back(piece.to.x, piece.to.y);
}

} // namespace

// Outside a block there is no reference to take a ByBlock weight from, so the default line weight
// stands in. The list and the looks are borrowed and must outlive the painter, whose destructor
// still closes the list.
EntityPainter::EntityPainter(PaintList& list, const ScreenTransform& screen, DrawingLooks& looks,
                             std::recursive_mutex* shared)
    : list_(list), looks_(looks), shared_(shared) {
    frame_.screen = screen;
    frame_.byBlockWeight = looks.defaultLineWeight();
}

EntityPainter::~EntityPainter() {
    flush();
}

void EntityPainter::flush() {
    list_.close();
}

// The order matters: prepare leaves the colour, weight and layer in members, and the visit that
// accept calls back reads them from there.
void EntityPainter::paint(const AcDbEntity& entity) {
    if (prepare(entity)) {
        entity.accept(*this);
    }
}

// The matrix acts on the entity first and the view's transform on the result. The frame is put
// back afterwards, so the next entity is painted unmoved.
void EntityPainter::paintMoved(const AcDbEntity& entity, const AcGeMatrix3d& model) {
    const Frame outer = frame_;
    frame_.screen = outer.screen.after(model);
    paint(entity);
    frame_ = outer;
}

// Without a mutex the result is an empty lock, so callers need no case of their own. The mutex is
// recursive because a block reference holds it while its members are painted, and a text among
// them locks it again on the same thread.
std::unique_lock<std::recursive_mutex> EntityPainter::lockShared() const {
    return shared_ != nullptr ? std::unique_lock(*shared_)
                              : std::unique_lock<std::recursive_mutex>();
}

// Decides whether the entity shows and resolves its layer, colour and weight. It must run before
// any visit. When it returns false, the members keep the values of the entity before.
bool EntityPainter::prepare(const AcDbEntity& entity) {
    if (entity.visibility() != AcDb::kVisible) {
        return false;
    }
    AcDbObjectId layer = entity.layerId();
    // Inside a block, an entity on layer zero takes the layer of the reference, for visibility as
    // well as for its colour and weight.
    if (!frame_.zeroLayer.isNull() && layer == looks_.layerZero()) {
        layer = frame_.zeroLayer;
    }
    const DrawingLooks::Layer& look = looks_.layer(layer);
    // Whether a layer is plotted counts on paper alone; on the screen its entities still show.
    if (!look.shown || (list_.ink().onPaper && !look.plotted)) {
        return false;
    }
    const AcCmColor& color = entity.color();
    if (color.hasRGB()) {
        color_ = screenColor(color, look.color);
    } else if (color.isByBlock()) {
        // The colour resolved for the enclosing reference, which paintBlock put into the frame.
        color_ = frame_.byBlock;
    } else {
        color_ = screenColor(color, look.color);
    }
    weight_ = looks_.lineWeight(entity.lineWeight(), look.lineWeight, frame_.byBlockWeight);
    layer_ = layer;
    // Members of blocks come through here too, so the count takes in a reference and each of its
    // members that shows.
    ++painted_;
    return true;
}

// Points path_ at the list's path for the current colour and weight. Call it before each run of
// strokes: painting a block's members changes the colour and leaves path_ on another path.
void EntityPainter::useStrokeColor() {
    path_ = &list_.strokes(color_, weight_);
}

// Half a pixel in model units: at 4 pixels per unit curves may stray 0.125 units from their true
// shape. A scale of zero would divide by zero, so 1.0 serves there.
double EntityPainter::chordTolerance() const {
    const double perUnit = frame_.screen.pixelsPerUnit();
    return perUnit > 0.0 ? 0.5 / perUnit : 1.0;
}

// A single point makes a path with a start and no line, which is how a dot is drawn here. No
// points draw nothing.
void EntityPainter::strokeModel(const std::vector<AcGePoint3d>& points) {
    if (points.empty()) {
        return;
    }
    useStrokeColor();
    path_->moveTo(frame_.screen.apply(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        path_->lineTo(frame_.screen.apply(points[i]));
    }
    path_->finish();
}

void EntityPainter::strokeChain(const ge::Chain2d& chain) {
    if (chain.numVertices() == 0) {
        return;
    }
    // Arcs are turned into points in model space and go through strokeModel, so the loop below
    // meets straight pieces alone.
    if (chain.hasBulges()) {
        scratch_.clear();
        ge::flatten(chain, chordTolerance(), scratch_);
        strokeModel(scratch_);
        return;
    }
    // Straight pieces: plane coordinates straight to pixels, the common contour path.
    useStrokeColor();
    const QTransform t = frame_.screen.ofPlane(chain.plane());
    // The mapping is affine, so six numbers describe it. Held in locals, they spare the loop a
    // QTransform call for each vertex.
    const double a = t.m11();
    const double b = t.m12();
    const double c = t.m21();
    const double d = t.m22();
    const double e = t.dx();
    const double f = t.dy();
    const std::vector<AcGePoint2d>& vertices = chain.vertices();
    auto pixel = [&](const AcGePoint2d& p) {
        return QPointF(a * p.x + c * p.y + e, b * p.x + d * p.y + f);
    };
    PixelPath& path = *path_;
    path.moveTo(pixel(vertices.front()));
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        path.lineTo(pixel(vertices[i]));
    }
    // The stored vertices do not repeat the first one at the end, so a closed chain needs this
    // last line.
    if (chain.isClosed() && vertices.size() > 1) {
        path.lineTo(pixel(vertices.front()));
    }
    path.finish();
}

// Strokes a thinned copy of the vertices, chosen by the present scale, where one can be had;
// otherwise strokeChain draws them all.
void EntityPainter::strokePolyline(const AcDbPolyline& polyline) {
    // The copies are made on first use: a block's polylines, which the threads share, and
    // chains of arcs are drawn whole.
    const double perUnit = frame_.screen.pixelsPerUnit();
    const ge::Chain2d& chain = polyline.chain();
    if (frame_.depth > 0 || perUnit <= 0.0 || chain.hasBulges()) {
        strokeChain(chain);
        return;
    }
    // Within half a pixel, the band of the largest power of two that is not more: the path
    // itself skips every point within a pixel of the last one kept, so what the copy leaves out
    // moves a stroke by no more than a pixel's rounding does.
    const int band = static_cast<int>(std::floor(std::log2(0.5 / perUnit)));
    const db::ChainOutline* outline = polyline.outline(band);
    if (outline == nullptr) {
        strokeChain(chain);
        return;
    }
    useStrokeColor();
    const QTransform t = frame_.screen.ofPlane(chain.plane());
    const double a = t.m11();
    const double b = t.m12();
    const double c = t.m21();
    const double d = t.m22();
    // The offsets are floats measured from this origin. It goes through the whole transform in
    // double precision, and the offsets then need just the linear part. Adding the translation to
    // each of them as well would count it twice.
    const QPointF origin = t.map(QPointF(outline->origin.x, outline->origin.y));
    auto pixel = [&](const std::array<float, 2>& offset) {
        const double x = offset[0];
        const double y = offset[1];
        return QPointF(origin.x() + a * x + c * y, origin.y() + b * x + d * y);
    };
    PixelPath& path = *path_;
    const std::vector<std::array<float, 2>>& offsets = outline->offsets;
    path.moveTo(pixel(offsets.front()));
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        path.lineTo(pixel(offsets[i]));
    }
    path.finish();
}

// Works piece by piece: the centre line is turned into points, then either stroked when it is thin
// on the screen or given a filled polygon of its own. The widths callback supplies both end widths
// in the plane's units.
void EntityPainter::fillWideChain(const ge::Chain2d& chain, const PieceWidths& widths) {
    const QTransform toScreen = frame_.screen.ofPlane(chain.plane());
    const double perUnit = frame_.screen.pixelsPerUnit();
    const double tol = chordTolerance();
    std::vector<QPointF> centre;
    QPolygonF band;
    for (std::size_t i = 0; i < chain.numPieces(); ++i) {
        double start = 0.0;
        double end = 0.0;
        widths(i, start, end);
        piecePoints(chain, i, tol, centre);
        // The wider end decides. A width of 0.2 units is 1 pixel at 5 pixels per unit and is
        // stroked; at 10 it is 2 pixels and is filled.
        if (std::max(start, end) * perUnit < kFillWidthPixels || centre.size() < 2) {
            useStrokeColor();
            path_->moveTo(toScreen.map(centre.front()));
            for (std::size_t k = 1; k < centre.size(); ++k) {
                path_->lineTo(toScreen.map(centre[k]));
            }
            path_->finish();
            continue;
        }
        // The band: the centre line offset by half the width, interpolated along its length.
        std::vector<double> along(centre.size(), 0.0);
        for (std::size_t k = 1; k < centre.size(); ++k) {
            along[k] = along[k - 1] + std::hypot(centre[k].x() - centre[k - 1].x(),
                                                 centre[k].y() - centre[k - 1].y());
        }
        const double length = along.back();
        // A piece without length has no direction to offset from, and the interpolation below
        // would divide by zero.
        if (length <= 0.0) {
            continue;
        }
        band.clear();
        std::vector<QPointF> right;
        for (std::size_t k = 0; k < centre.size(); ++k) {
            // The direction at a point is that of the segment leading to it; the first point has
            // none before it and takes the segment that follows.
            const std::size_t k0 = k == 0 ? 0 : k - 1;
            const std::size_t k1 = k == 0 ? 1 : k;
            const double dx = centre[k1].x() - centre[k0].x();
            const double dy = centre[k1].y() - centre[k0].y();
            const double norm = std::hypot(dx, dy);
            // Two points in the same place give no direction, so this one is left out and its
            // neighbours carry the band.
            if (norm == 0.0) {
                continue;
            }
            // Widths of 2 and 4 give 3 at the middle of the length, so the edges lie 1.5 to either
            // side there.
            const double half = (start + (end - start) * along[k] / length) / 2.0;
            const QPointF offset(-dy / norm * half, dx / norm * half);
            band << toScreen.map(centre[k] + offset);
            right.push_back(toScreen.map(centre[k] - offset));
        }
        // The right edge is added backwards, so that the outline runs up one side and down the
        // other without crossing itself.
        for (auto it = right.rbegin(); it != right.rend(); ++it) {
            band << *it;
        }
        if (band.boundingRect().intersects(list_.clip())) {
            list_.fill(color_, band);
        }
    }
}

void EntityPainter::visit(const AcDbLine& line) {
    useStrokeColor();
    path_->moveTo(frame_.screen.apply(line.startPoint()));
    path_->lineTo(frame_.screen.apply(line.endPoint()));
    path_->finish();
}

void EntityPainter::visit(const AcDbPolyline& polyline) {
    double constant = 0.0;
    polyline.getConstantWidth(constant);
    // Either sign of width is enough for the wide path, where each piece is still tested for being
    // thin on the screen.
    if (!polyline.hasWidth() && constant <= 0.0) {
        strokePolyline(polyline);
        return;
    }
    const unsigned n = polyline.numVerts();
    fillWideChain(polyline.chain(), [&](std::size_t piece, double& start, double& end) {
        // The remainder keeps the vertex index below the number of vertices, whatever piece number
        // comes in.
        polyline.getWidthsAt(static_cast<unsigned>(piece % n), start, end);
        // A vertex with both widths zero falls back on the constant width. If just one is zero the
        // piece is a taper and is kept as it is.
        if (start == 0.0 && end == 0.0) {
            start = end = constant;
        }
    });
}

void EntityPainter::visit(const AcDb2dPolyline& polyline) {
    // Held until the visit returns, because the chain and the vertices are references that the
    // callback below goes on reading.
    const auto shared = lockShared();
    const ge::Chain2d& chain = polyline.chain();
    const std::span<const db::Vertex2d> vertices = polyline.vertices();
    // A simple polyline's chain has one vertex per VERTEX record, so their widths apply.
    bool wide = polyline.defaultStartWidth() > 0.0 || polyline.defaultEndWidth() > 0.0;
    for (const db::Vertex2d& vertex : vertices) {
        wide = wide || vertex.startWidth > 0.0 || vertex.endWidth > 0.0;
    }
    // With another type, or with counts that differ, a piece's number no longer finds its own
    // vertex record, so the widths are ignored and the chain is stroked plain.
    if (!wide || polyline.polyType() != AcDb::k2dSimplePoly ||
        chain.numVertices() != vertices.size()) {
        strokeChain(chain);
        return;
    }
    fillWideChain(chain, [&](std::size_t piece, double& start, double& end) {
        const db::Vertex2d& vertex = vertices[piece % vertices.size()];
        start = vertex.startWidth;
        end = vertex.endWidth;
        // A vertex without widths of its own takes the polyline's two defaults, which may differ
        // and make a taper.
        if (start == 0.0 && end == 0.0) {
            start = polyline.defaultStartWidth();
            end = polyline.defaultEndWidth();
        }
    });
}

void EntityPainter::visit(const AcDb3dPolyline& polyline) {
    const auto shared = lockShared();
    const ge::Chain3d& chain = polyline.chain();
    if (chain.numVertices() == 0) {
        return;
    }
    // Nothing is flattened here: the vertices go straight to the screen as one path, closed below
    // by a line back to the first if the chain is closed.
    useStrokeColor();
    const std::vector<AcGePoint3d>& vertices = chain.vertices();
    path_->moveTo(frame_.screen.apply(vertices.front()));
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        path_->lineTo(frame_.screen.apply(vertices[i]));
    }
    if (chain.isClosed() && vertices.size() > 1) {
        path_->lineTo(frame_.screen.apply(vertices.front()));
    }
    path_->finish();
}

void EntityPainter::visit(const AcDbSpline& spline) {
    const auto shared = lockShared();
    // scratch_ is one buffer shared by the curve visits, which saves an allocation for each curve.
    // It is emptied first, so that no points of an earlier curve are stroked again.
    scratch_.clear();
    db::flatten(spline.shape(), chordTolerance(), scratch_);
    strokeModel(scratch_);
}

void EntityPainter::visit(const AcDbArc& arc) {
    scratch_.clear();
    // The tolerance follows the scale, so the same arc gets more chords as the view zooms in and
    // few when it is small.
    ge::flatten(arc.arc(), chordTolerance(), scratch_);
    strokeModel(scratch_);
}

void EntityPainter::visit(const AcDbCircle& circle) {
    scratch_.clear();
    ge::flatten(circle.circle(), chordTolerance(), scratch_);
    strokeModel(scratch_);
}

void EntityPainter::visit(const AcDbEllipse& ellipse) {
    scratch_.clear();
    ge::flatten(ellipse.ellipse(), chordTolerance(), scratch_);
    strokeModel(scratch_);
}

void EntityPainter::visit(const AcDbText& text) {
    // The style's look, the measurer and the layout are all used under the one lock, which lasts
    // until the text is in the list.
    const auto shared = lockShared();
    const TextStyleLook& look = looks_.textStyle(text.textStyle());
    paintText(db::layoutText(text, look.style, looks_.measurer()), look.font);
}

void EntityPainter::visit(const AcDbMText& text) {
    const auto shared = lockShared();
    const TextStyleLook& look = looks_.textStyle(text.textStyle());
    paintText(db::layoutMText(text, look.style, looks_.measurer()), look.font);
}

void EntityPainter::paintText(const db::TextLayout& layout, const QFont& font) {
    const PlacedText placed = placeOnScreen(layout, frame_.screen);
    // The height is tested after placement, so block scales and the zoom count: a text may be
    // legible in one reference and left out in a smaller one.
    if (placed.lines.empty() || placed.screenHeight < kLegiblePixels) {
        return;
    }
    list_.text(color_, placed.toScreen, font, placed.lines);
}

void EntityPainter::visit(const AcDbPoint& point) {
    useStrokeColor();
    // A start without a line is a dot, the same size at any zoom.
    path_->moveTo(frame_.screen.apply(point.position()));
    path_->finish();
}

void EntityPainter::visit(const AcDbBlockReference& reference) {
    // Ends the recursion for blocks nested too deeply, including one that contains itself through
    // its references.
    if (frame_.depth >= kMaxBlockDepth) {
        return;
    }
    const auto shared = lockShared();
    paintBlock(reference.blockTableRecord(), reference.blockTransform());
}

// Rules the block out or simplifies it from its extents before opening it. When it is painted in
// full, the frame is switched for the members and put back afterwards. The caller must have
// prepared the reference, whose colour, weight and layer are read from the members.
void EntityPainter::paintBlock(AcDbObjectId blockId, const AcGeMatrix3d& toWorld) {
    const ScreenTransform inner = frame_.screen.after(toWorld);
    const ge::Box3d box = db::blockExtents(blockId);
    if (box.isEmpty()) {
        return;
    }
    // What the block covers on the screen: nothing to draw off it, a dot within a pixel, its
    // outline once the frame's budget of block entities is spent.
    ge::Box2d pixels;
    // The three bits of the number choose min or max on each axis: corner 5, binary 101, is max x,
    // min y, max z. All eight are needed, since a turned or tilted box may have any of them
    // outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const QPointF p = inner.apply(AcGePoint3d((corner & 1) != 0 ? box.max.x : box.min.x,
                                                  (corner & 2) != 0 ? box.max.y : box.min.y,
                                                  (corner & 4) != 0 ? box.max.z : box.min.z));
        pixels.add(AcGePoint2d(p.x(), p.y()));
    }
    const QRectF& clip = list_.clip();
    // Asks whether the boxes meet and negates the answer, so a coordinate that is not a number
    // fails the comparison and the block is skipped. Boxes that just touch count as meeting.
    if (!(pixels.max.x >= clip.left() && pixels.min.x <= clip.right() &&
          pixels.max.y >= clip.top() && pixels.min.y <= clip.bottom())) {
        return;
    }
    const QRectF covered(QPointF(pixels.min.x, pixels.min.y), QPointF(pixels.max.x, pixels.max.y));
    // Both sides must be under a pixel. A block 300 pixels long and 0.2 high still goes on to be
    // drawn.
    if (covered.width() < 1.0 && covered.height() < 1.0) {
        useStrokeColor();
        path_->moveTo(covered.center());
        path_->finish();
        return;
    }
    // The budget is tested on entering a block, not between its members, so a block once begun
    // runs to its end while those nested in it may shrink to outlines.
    if (blockEntities_ >= kBlockEntityBudget) {
        useStrokeColor();
        path_->moveTo(covered.topLeft());
        path_->lineTo(covered.topRight());
        path_->lineTo(covered.bottomRight());
        path_->lineTo(covered.bottomLeft());
        path_->lineTo(covered.topLeft());
        path_->finish();
        return;
    }
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) {
        return;
    }
    // Painting the members overwrites the frame as well as the colour, weight and layer. All four
    // are kept here and put back below.
    const Frame outer = frame_;
    const QColor referenceColor = color_;
    const int referenceWeight = weight_;
    const AcDbObjectId referenceLayer = layer_;
    frame_.screen = inner;
    frame_.byBlock = referenceColor;
    frame_.byBlockWeight = referenceWeight;
    // The reference's layer is already resolved. If the outer reference lies on layer A and a
    // nested one on layer zero, the nested one's layer-zero members also end up on A.
    frame_.zeroLayer = referenceLayer;
    frame_.depth = outer.depth + 1;
    for (const AcDbObjectId id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        // Counted before paint decides, so hidden members use up the budget too: opening them has
        // its cost.
        ++blockEntities_;
        paint(*entity);
        entity->close();
    }
    block->close();
    // Restored for the caller's sake: the loop of an enclosing block goes on with its next member
    // in its own frame.
    frame_ = outer;
    color_ = referenceColor;
    weight_ = referenceWeight;
    layer_ = referenceLayer;
}

void EntityPainter::visit(const db::KeptEntity& entity) {
    const db::KeptGeometry* geometry = entity.geometry();
    // An entity without geometry draws nothing, though prepare has already counted it.
    if (geometry == nullptr) {
        return;
    }
    for (const std::vector<AcGePoint3d>& stroke : geometry->strokes) {
        strokeModel(stroke);
    }
    for (const db::KeptArea& area : geometry->areas) {
        paintArea(area);
    }
    // This path reaches paintBlock without the visit of a block reference, so it needs the depth
    // test and the lock itself.
    if (!geometry->blockName.empty() && frame_.depth < kMaxBlockDepth) {
        const auto shared = lockShared();
        // The block is known by name alone, and the name can be looked up just in the entity's own
        // database.
        if (const AcDbDatabase* database = entity.database()) {
            paintBlock(db::blockNamed(*database, geometry->blockName), geometry->blockTransform);
        }
    }
}

void EntityPainter::paintArea(const db::KeptArea& area) {
    const double tol = chordTolerance();
    std::vector<std::vector<AcGePoint2d>> polygons;
    for (const ge::Loop2d& loop : area.loops) {
        std::vector<AcGePoint2d> polygon;
        ge::flatten(loop, tol, polygon);
        // Empty polygons are dropped here, because the outline below takes front() of each one
        // without asking.
        if (!polygon.empty()) {
            polygons.push_back(std::move(polygon));
        }
    }
    if (polygons.empty()) {
        return;
    }
    const QTransform toScreen = frame_.screen.ofPlane(area.plane);
    // A false result means that the pattern was not drawn at all, so the area falls through to the
    // fill below.
    if (!area.solid && strokePattern(area, polygons, toScreen)) {
        return;
    }
    std::vector<QPolygonF> onScreen;
    for (const std::vector<AcGePoint2d>& polygon : polygons) {
        QPolygonF mapped;
        mapped.reserve(static_cast<qsizetype>(polygon.size()));
        for (const AcGePoint2d& p : polygon) {
            mapped << toScreen.map(QPointF(p.x, p.y));
        }
        onScreen.push_back(std::move(mapped));
    }
    // The loops go over in one call, as one area, not as separate fills.
    list_.area(color_, onScreen);
    // The outline too, so that an area thinner than a pixel still shows.
    useStrokeColor();
    for (const QPolygonF& polygon : onScreen) {
        path_->moveTo(polygon.front());
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            path_->lineTo(polygon[i]);
        }
        path_->lineTo(polygon.front());
        path_->finish();
    }
}

// Gathers the pieces of all the pattern's lines first and strokes them after the last one. An
// early false therefore leaves nothing in the list, and paintArea can fill the area instead.
bool EntityPainter::strokePattern(const db::KeptArea& area,
                                  const std::vector<std::vector<AcGePoint2d>>& polygons,
                                  const QTransform& toScreen) {
    const double perUnit = frame_.screen.pixelsPerUnit();
    // Only the lines that cross the screen: its corners taken back into the plane.
    ge::Box2d window;
    // A plane seen edge on has no inverse mapping; the window then stays as it was constructed.
    bool invertible = false;
    const QTransform toPlane = toScreen.inverted(&invertible);
    if (invertible) {
        const QRectF& clip = list_.clip();
        // All four corners are needed: in a turned plane the screen becomes a slanted shape, and
        // the window is the upright box around it.
        for (const QPointF& corner :
             {clip.topLeft(), clip.topRight(), clip.bottomLeft(), clip.bottomRight()}) {
            const QPointF p = toPlane.map(corner);
            window.add(AcGePoint2d(p.x(), p.y()));
        }
    }
    std::vector<ge::HatchStroke> pieces;
    for (const ge::PatternLine& line : area.pattern) {
        // The unit vector square to the line. The offset's part along it is the spacing; the part
        // along the line merely shifts the dashes. Angle 0 and offset (5, 0.25) give 0.25 units,
        // which at 4 pixels per unit is 1 pixel, under the limit of 2.
        const AcGeVector2d across(-std::sin(line.angle), std::cos(line.angle));
        if (std::abs(line.offset.dotProduct(across)) * perUnit < kPatternSpacingPixels) {
            return false; // too dense to tell its lines apart: it shows as filled
        }
        ge::PatternLine drawn = line;
        double period = 0.0;
        for (const double dash : line.dashes) {
            // Gaps are negative lengths, so the sizes are summed: dashes 0.2 and -0.1 repeat every
            // 0.3 units. At 5 pixels per unit that is 1.5 pixels, and the line is drawn whole.
            period += std::abs(dash);
        }
        if (period * perUnit < kPatternSpacingPixels) {
            drawn.dashes.clear();
        }
        // The limit holds for the hatch as a whole, so each line gets what the earlier ones have
        // left over. A failure gives up the pattern and the area is filled.
        if (!ge::hatchLines(polygons, drawn, window, kMostPatternStrokes - pieces.size(), pieces)) {
            return false;
        }
    }
    useStrokeColor();
    for (const ge::HatchStroke& piece : pieces) {
        path_->moveTo(toScreen.map(QPointF(piece.from.x, piece.from.y)));
        // A piece whose ends coincide is a dot of the pattern: its start is enough.
        if (piece.to != piece.from) {
            path_->lineTo(toScreen.map(QPointF(piece.to.x, piece.to.y)));
        }
        path_->finish();
    }
    return true;
}

} // namespace gui
