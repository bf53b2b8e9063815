// gui::EntityPainter: the screen's and the picture export's side of db::EntityVisitor.
#pragma once

#include "host/core/db/EntityVisitor.h"
#include "host/core/db/ObjectId.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"
#include "host/gui/DrawingLooks.h"
#include "host/gui/PaintList.h"
#include "host/gui/PixelPath.h"
#include "host/gui/ScreenTransform.h"

#include <QColor>
#include <QTransform>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class AcDbEntity;

namespace ge {
class Chain2d;
}

namespace db {
struct KeptArea;
struct TextLayout;
} // namespace db

namespace gui {

// Paints entities into a PaintList, in pixels of a ScreenTransform: every entity class of the
// database, in its colour (a true colour, a palette index, ByLayer: its layer's, ByBlock: the
// block reference's; at the top level ByBlock is white) and its line weight (resolved the same
// way, ByBlock at the top level and "Default" being the drawing's default weight; the list's
// ink says what a weight draws), hidden when it is invisible or its layer is off or frozen, or
// on paper not plotted (inside a block, entities on layer "0" take the reference's layer).
//
// What the screen cannot show is not drawn: curves are flattened to half a pixel, polylines
// lose the vertices that stay within a pixel and are clipped to the clip rectangle (PixelPath),
// an entity within one pixel is a dot, a text whose capitals are under a pixel and a half high
// is not drawn. Wide polyline pieces (their own widths, else the constant width) are filled
// when they are at least a pixel and a half wide. Block references show their block's entities
// through their transform, nested to 16 levels, unless the block's box (db::blockExtents) lies
// off the screen (nothing), within a pixel (a dot), or the painter has drawn its budget of
// entities of blocks (kBlockEntityBudget: the box's outline; references nested deep and wide
// stand for more entities than a frame can draw). Of the kept-as-read entities, what the reader
// decoded is drawn (db::KeptGeometry): a face's edges; solids, traces and solid hatches
// filled (their outline stroked too, so that a thin one shows); patterned hatches by their
// pattern's lines inside the boundary (a pattern denser than two pixels, or of more than 200000
// pieces, filled); a dimension through its block, as a reference's.
//
// Strokes of one colour are collected together; flush (or the destructor) closes what is
// collected for the list to play. The entities are open for read while they are painted; blocks
// and table records are opened for read and closed again.
//
// Painters on several threads (each into its own list) share the entities. Given a shared
// mutex, a painter holds it while it opens anything and while it paints an entity that builds
// its geometry on first use or reaches into the database (2D and 3D polylines, splines, texts,
// block references, dimensions); lines, lightweight polylines, arcs, circles, ellipses, points
// and the other kept entities are read without it.
class EntityPainter : public db::EntityVisitor {
public:
    static constexpr int kMaxBlockDepth = 16;
    // The entities of blocks one painter (one frame's share of the entities) draws at most.
    static constexpr std::size_t kBlockEntityBudget = 200000;

    EntityPainter(PaintList& list, const ScreenTransform& screen, DrawingLooks& looks,
                  std::recursive_mutex* shared = nullptr);
    ~EntityPainter() override;
    EntityPainter(const EntityPainter&) = delete;
    EntityPainter& operator=(const EntityPainter&) = delete;

    // A model-space entity, when it is drawn.
    void paint(const AcDbEntity& entity);
    // The entity moved by model (a drag shows the set where the cursor takes it).
    void paintMoved(const AcDbEntity& entity, const AcGeMatrix3d& model);
    void flush();

    // The entities drawn so far (block references count with their contents).
    std::size_t painted() const { return painted_; }

    void visit(const AcDbLine& line) override;
    void visit(const AcDbPolyline& polyline) override;
    void visit(const AcDb2dPolyline& polyline) override;
    void visit(const AcDb3dPolyline& polyline) override;
    void visit(const AcDbSpline& spline) override;
    void visit(const AcDbArc& arc) override;
    void visit(const AcDbCircle& circle) override;
    void visit(const AcDbEllipse& ellipse) override;
    void visit(const AcDbText& text) override;
    void visit(const AcDbMText& text) override;
    void visit(const AcDbPoint& point) override;
    void visit(const AcDbBlockReference& reference) override;
    void visit(const db::KeptEntity& entity) override;

private:
    // The state of the block being painted (model space at the top).
    struct Frame {
        ScreenTransform screen;
        QColor byBlock = Qt::white;
        int byBlockWeight = DrawingLooks::kDefaultLineWeight;
        AcDbObjectId zeroLayer; // the layer that entities on layer "0" take; null: their own
        int depth = 0;
    };
    // Start and end widths of a polyline piece, model units.
    using PieceWidths = std::function<void(std::size_t piece, double& start, double& end)>;

    // Held while the entity being painted touches what other painters' threads share.
    std::unique_lock<std::recursive_mutex> lockShared() const;
    // Whether the entity is drawn here; if so its colour, weight and layer become current.
    bool prepare(const AcDbEntity& entity);
    void useStrokeColor();
    // Half a pixel in model units.
    double chordTolerance() const;
    void strokeModel(const std::vector<AcGePoint3d>& points);
    void strokeChain(const ge::Chain2d& chain);
    // A lightweight polyline of straight pieces: through its simplified copy of the scale band
    // where a pixel holds several of its vertices, else whole.
    void strokePolyline(const AcDbPolyline& polyline);
    void fillWideChain(const ge::Chain2d& chain, const PieceWidths& widths);
    // The block's entities through toWorld, one level deeper (the caller checks the depth and
    // holds the shared lock).
    void paintBlock(AcDbObjectId block, const AcGeMatrix3d& toWorld);
    void paintArea(const db::KeptArea& area);
    void paintText(const db::TextLayout& layout, const QFont& font);
    // The area's pattern lines; false, with nothing drawn, when they are too dense or too many
    // to draw (the area is filled instead).
    bool strokePattern(const db::KeptArea& area,
                       const std::vector<std::vector<AcGePoint2d>>& polygons,
                       const QTransform& toScreen);

    PaintList& list_;
    DrawingLooks& looks_;
    std::recursive_mutex* shared_;
    PixelPath* path_ = nullptr; // the list's, for the strokes of the current colour
    Frame frame_;
    QColor color_ = Qt::white; // the current entity's
    int weight_ = 0;           // the current entity's, hundredths of a millimetre
    AcDbObjectId layer_;       // the current entity's layer as drawn
    std::vector<AcGePoint3d> scratch_;
    std::size_t painted_ = 0;
    std::size_t blockEntities_ = 0;
};

} // namespace gui
