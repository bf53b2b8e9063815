// What the rendered drawing shows of layers and colours, read from the image's pixels: layers
// that are off or frozen hide their entities, ByLayer takes the layer's colour, an entity's own
// colour wins, and so does the drawing order where strokes cross. A render cut into bands of
// rows and shares of entities paints what one pass over the screen paints.
#include "ViewFixture.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/SpatialIndex.h"
#include "host/gui/AciPalette.h"
#include "host/gui/DrawingLooks.h"
#include "host/gui/DrawingRenderer.h"
#include "host/gui/EntityPainter.h"
#include "host/gui/PaintList.h"

#include <QPainter>
#include <cmath>

namespace gui::test {
namespace {

using RenderTest = ViewTest;

QRgb aci(int index) {
    return qRgb(qRed(aciRgb(index)), qGreen(aciRgb(index)), qBlue(aciRgb(index)));
}

TEST_F(RenderTest, LayersOffOrFrozenAreHiddenAndByLayerTakesTheLayersColour) {
    // One unit per pixel about the origin: horizontal lines at rows 120 - y.
    showWindow(0, 0, 320, 240);
    const AcDbObjectId red = addLayer(u"red", 1);
    const AcDbObjectId off = addLayer(u"off", 3, true, false);
    const AcDbObjectId frozen = addLayer(u"frozen", 5, false, true);
    const AcDbObjectId both = addLayer(u"both", 4, true, true);
    const struct {
        const char* what;
        double y;
        AcDbObjectId layer;
        int color;  // 256 ByLayer
        QRgb shown; // 0: the background
    } cases[] = {
        {"ByLayer on a shown layer", 60, red, 256, aci(1)},
        {"its own colour on a shown layer", 40, red, 2, aci(2)},
        {"ByLayer on layer 0 (white)", 20, {}, 256, aci(7)},
        {"colour 30 on layer 0", 0, {}, 30, aci(30)},
        {"on a layer that is off", -20, off, 256, 0},
        {"its own colour on a layer that is off", -40, off, 1, 0},
        {"on a frozen layer", -60, frozen, 256, 0},
        {"on a layer off and frozen", -80, both, 2, 0},
    };
    for (const auto& c : cases) {
        line({-100, c.y, 0}, {100, c.y, 0}, c.layer, c.color);
    }
    const QImage& image = renderedDrawing();
    const QRgb background = kModelBackground.rgb();
    EXPECT_EQ(image.pixel(10, 10), background);
    for (const auto& c : cases) {
        const QPoint at = rounded(pixelOf({50, c.y, 0}));
        EXPECT_EQ(image.pixel(at), c.shown == 0 ? background : c.shown) << c.what;
        EXPECT_EQ(image.pixel(at + QPoint(0, 3)), background) << c.what << ": a stroke too wide";
    }
}

TEST_F(RenderTest, ALayerTurnedOffDisappearsAtTheNextRenderAndItsColourFollowsTheLayer) {
    showWindow(0, 0, 320, 240);
    const AcDbObjectId layer = addLayer(u"changing", 1);
    line({-100, 0, 0}, {100, 0, 0}, layer);
    const QPoint at = rounded(pixelOf({0, 0, 0}));
    EXPECT_EQ(renderedDrawing().pixel(at), aci(1));

    AcApDocument* doc = app_.documents().curDocument();
    ASSERT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, layer, AcDb::kForWrite), Acad::eOk);
    AcCmColor green;
    green.setColorIndex(3);
    record->setColor(green);
    record->close();
    ASSERT_EQ(app_.documents().unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(renderedDrawing().pixel(at), aci(3)) << "the unlock did not render anew";

    ASSERT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(record, layer, AcDb::kForWrite), Acad::eOk);
    record->setIsOff(true);
    record->close();
    ASSERT_EQ(app_.documents().unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(renderedDrawing().pixel(at), kModelBackground.rgb());
}

TEST_F(RenderTest, LaterEntitiesArePaintedOverEarlierOnes) {
    showWindow(0, 0, 320, 240);
    line({-100, 0, 0}, {100, 0, 0}, {}, 1);
    line({0, -100, 0}, {0, 100, 0}, {}, 5);
    line({-100, 10, 0}, {100, 10, 0}, {}, 5);
    line({0, 10, 0}, {0, 10, 0}, {}, 1); // a dot over the blue crossing
    const QImage& image = renderedDrawing();
    EXPECT_EQ(image.pixel(rounded(pixelOf({0, 0, 0}))), aci(5));
    EXPECT_EQ(image.pixel(rounded(pixelOf({50, 0, 0}))), aci(1));
    EXPECT_EQ(image.pixel(rounded(pixelOf({0, 10, 0}))), aci(1));
}

// A screen tall enough for eight bands of rows.
constexpr int kTallWidth = 320;
constexpr int kTallHeight = 512;
// Enough entities for the render to share them between threads.
constexpr int kManyEntities = 600;

class BandedRenderTest : public RenderTest {
protected:
    // The plan view of kTallWidth x kTallHeight units about the origin, a unit a pixel.
    ed::Viewport tallView() {
        ed::Viewport view = viewport();
        view.screenWidth = kTallWidth;
        view.screenHeight = kTallHeight;
        view.fitWindow(AcGePoint2d(0, 0), kTallWidth, kTallHeight);
        return view;
    }

    QImage banded(const ed::Viewport& view, RenderCounts* counts = nullptr) {
        QImage image(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
        const RenderCounts made = renderDrawing(image, database(), view);
        if (counts != nullptr) {
            *counts = made;
        }
        return image;
    }

    // Every entity painted into one list, played once over the whole screen.
    QImage inOnePass(const ed::Viewport& view) {
        QImage image(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
        image.fill(kModelBackground);
        QPainter painter(&image);
        DrawingLooks looks(database());
        PaintList list(QRectF(-4, -4, view.screenWidth + 8, view.screenHeight + 8));
        EntityPainter entities(list, ScreenTransform(view), looks);
        std::vector<AcDbObjectId> ids;
        database().spatialIndex().query(database().spatialIndex().bounds(), ids);
        for (const AcDbObjectId id : ids) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
                entities.paint(*entity);
                entity->close();
            }
        }
        entities.flush();
        list.play(painter, QRectF(image.rect()), nullptr);
        return image;
    }

    // A polyline of many vertices less than a pixel apart, swinging across the bands.
    void wavyPolyline(double x0, int colorIndex) {
        auto* polyline = new AcDbPolyline();
        for (unsigned i = 0; i < 2000; ++i) {
            const double y = -250.0 + i * 0.25;
            polyline->addVertexAt(i, AcGePoint2d(x0 + 30.0 * std::sin(y / 20.0), y));
        }
        polyline->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
        append(polyline);
    }

    // A block of two crossing lines, 200 units high, in the colour of their reference.
    AcDbObjectId crossBlock() {
        std::vector<AcDbEntity*> strokes;
        for (const double x : {-20.0, 20.0}) {
            auto* stroke = new AcDbLine(AcGePoint3d(x, -100, 0), AcGePoint3d(-x, 100, 0));
            stroke->setColorIndex(0); // ByBlock
            strokes.push_back(stroke);
        }
        return block(u"CROSS", strokes);
    }

    // A block of the entities, under the name (the document locked for write meanwhile).
    AcDbObjectId block(std::u16string_view name, const std::vector<AcDbEntity*>& entities) {
        AcApDocument* doc = app_.documents().curDocument();
        EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbObjectId id;
        AcDbBlockTable* table = nullptr;
        if (database().getSymbolTable(table, AcDb::kForWrite) == Acad::eOk) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(name);
            if (table->add(id, record) == Acad::eOk) {
                for (AcDbEntity* entity : entities) {
                    if (record->appendAcDbEntity(entity) == Acad::eOk) {
                        entity->close();
                    } else {
                        delete entity;
                    }
                }
                record->close();
            } else {
                delete record;
            }
            table->close();
        }
        app_.documents().unlockDocument(doc);
        EXPECT_FALSE(id.isNull());
        return id;
    }

    // What one painter paints of the entity (open for read meanwhile) in the view: the number
    // it counts, and the picture.
    std::size_t paintedOf(AcDbObjectId id, const ed::Viewport& view, QImage& image) {
        image = QImage(view.screenWidth, view.screenHeight, QImage::Format_RGB32);
        image.fill(kModelBackground);
        QPainter painter(&image);
        DrawingLooks looks(database());
        PaintList list(QRectF(-4, -4, view.screenWidth + 8, view.screenHeight + 8));
        EntityPainter entities(list, ScreenTransform(view), looks);
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
            entities.paint(*entity);
            entity->close();
        }
        entities.flush();
        list.play(painter, QRectF(image.rect()), nullptr);
        return entities.painted();
    }

    static int differingPixels(const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    }

    // The pixels of a whose colour b has neither there nor in a pixel next to it: what a
    // stroke moved by a pixel does not give.
    static int unmatchedPixels(const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                bool matched = false;
                for (int dy = -1; dy <= 1 && !matched; ++dy) {
                    for (int dx = -1; dx <= 1 && !matched; ++dx) {
                        const QPoint q(x + dx, y + dy);
                        matched = b.valid(q) && b.pixel(q) == a.pixel(x, y);
                    }
                }
                count += matched ? 0 : 1;
            }
        }
        return count;
    }

    static int drawnPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) != kModelBackground.rgb() ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(BandedRenderTest, StrokesAcrossTheBandsPaintAsInOnePass) {
    // Steep and shallow lines through every seam, sub-pixel polylines, a circle, a wide
    // polyline, a text, block references, and dots enough for several shares of entities.
    for (int i = 0; i < 50; ++i) {
        line({-150.0 + i * 6.0, -256, 0}, {-113.0 + i * 6.0, 256, 0}, {}, 1 + i % 6);
        line({-160, -250.0 + i * 10.0, 0}, {160, -245.0 + i * 10.0, 0}, {}, 1 + i % 3);
    }
    for (int i = 0; i < kManyEntities; ++i) {
        const double at = -150.0 + i * 0.5;
        line({at, at, 0}, {at, at, 0}, {}, 4);
    }
    wavyPolyline(-60, 2);
    wavyPolyline(60, 5);
    append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 200.0));
    auto* wide = new AcDbPolyline(); // a band of 9 pixels, filled
    wide->addVertexAt(0, AcGePoint2d(-100, -200));
    wide->addVertexAt(1, AcGePoint2d(100, 200));
    wide->setConstantWidth(9.0);
    append(wide);
    append(new AcDbText(AcGePoint3d(-120, 85, 0), u"BANDS", AcDbObjectId::kNull, 30.0));
    const AcDbObjectId cross = crossBlock();
    for (const double x : {-100.0, 0.0, 100.0}) {
        auto* reference = new AcDbBlockReference(AcGePoint3d(x, x, 0), cross);
        reference->setColorIndex(6);
        append(reference);
    }

    const ed::Viewport view = tallView();
    const QImage once = inOnePass(view);
    const QImage cut = banded(view);
    const int drawn = drawnPixels(once);
    EXPECT_GT(drawn, kTallWidth * kTallHeight / 4) << "the drawing shows little";
    // The bands paint the screen's lines as one pass does; only where a long run of points is
    // drawn in pieces (the parts that meet a band) may the painter round a joint differently,
    // moving a pixel by one. A stroke lost, moved further or painted out of order would leave
    // hundreds of pixels, and of colours that no neighbour has.
    EXPECT_LE(differingPixels(once, cut), drawn / 1000);
    EXPECT_EQ(unmatchedPixels(once, cut), 0);
    EXPECT_EQ(unmatchedPixels(cut, once), 0);
    for (const double x : {-100.0, 0.0, 100.0}) {
        const QPoint crossing = rounded(toQt(view.toPixel(AcGePoint3d(x, x, 0))));
        EXPECT_EQ(cut.pixel(crossing), aci(6)) << "the block reference at " << x;
    }
}

TEST_F(BandedRenderTest, ADensePolylineDrawnThroughItsSimplifiedCopyShowsAsDrawnWhole) {
    // Twenty vertices a pixel, swinging across the bands with ripples of a few pixels.
    std::vector<AcGePoint2d> points;
    for (int i = 0; i < 6000; ++i) {
        const double x = -150.0 + i * 0.05;
        points.emplace_back(x, 200.0 * std::sin(x / 40.0) + 4.0 * std::sin(x * 1.3));
    }
    const ed::Viewport view = tallView();
    const auto render = [&](AcDbEntity* entity) {
        const AcDbObjectId id = append(entity);
        const QImage image = banded(view);
        AcApDocument* doc = app_.documents().curDocument();
        EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbEntity* open = nullptr;
        if (acdbOpenAcDbEntity(open, id, AcDb::kForWrite) == Acad::eOk) {
            open->erase();
            open->close();
        }
        app_.documents().unlockDocument(doc);
        return image;
    };
    auto* polyline = new AcDbPolyline();
    auto* whole = new AcDb2dPolyline(); // a heavy polyline is always drawn whole
    std::vector<db::Vertex2d> vertices;
    for (unsigned i = 0; i < points.size(); ++i) {
        polyline->addVertexAt(i, points[i]);
        db::Vertex2d vertex;
        vertex.position = AcGePoint3d(points[i].x, points[i].y, 0.0);
        vertices.push_back(vertex);
    }
    whole->setVertices(std::move(vertices));
    polyline->setColorIndex(2);
    whole->setColorIndex(2);
    const QImage simplified = render(polyline);
    const QImage drawnWhole = render(whole);
    const int drawn = drawnPixels(drawnWhole);
    EXPECT_GT(drawn, 1000);
    // The copy lies within half a pixel of the polyline, but the painter thins each to
    // steps of a pixel from other points: on the sharpest ripples a pixel may land two away. A
    // copy that lost or moved a stretch would leave hundreds.
    EXPECT_LE(unmatchedPixels(simplified, drawnWhole), drawn / 200);
    EXPECT_LE(unmatchedPixels(drawnWhole, simplified), drawn / 200);
}

TEST_F(BandedRenderTest, AHighlightDashesSlantedLinesOverThePixelsTheyWereDrawnIn) {
    // Slopes at which a painter steps through other pixels than the render's walk, and a
    // polyline that crosses every band.
    std::vector<AcDbObjectId> ids{line({-150, -200, 0}, {140, 190, 0}, {}, 3),
                                  line({-160, 150, 0}, {150, 60, 0}, {}, 3)};
    auto* zigzag = new AcDbPolyline();
    for (unsigned i = 0; i < 40; ++i) {
        zigzag->addVertexAt(i, {-150.0 + 7.3 * i, (i % 2 == 0 ? -240.0 : 240.0) + 0.37 * i});
    }
    zigzag->setColorIndex(3);
    ids.push_back(append(zigzag));
    const ed::Viewport view = tallView();
    const QImage drawn = banded(view);
    QImage highlighted = drawn;
    renderHighlights(highlighted, database(), view, ids);
    const QRgb green = aci(3);
    int lit = 0;
    int left = 0;
    int stray = 0; // changed where no line was, or to a third colour
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb before = drawn.pixel(x, y);
            const QRgb after = highlighted.pixel(x, y);
            lit += before == green ? 1 : 0;
            left += before == green && after == green ? 1 : 0;
            stray +=
                after != before && (before != green || after != kModelBackground.rgb()) ? 1 : 0;
        }
    }
    ASSERT_GT(lit, 1000);
    // Dashes four pixels on and four off: half the line's pixels stay lit. Dashes that stepped
    // beside the line would leave most of them.
    EXPECT_NEAR(left, lit / 2, lit / 20);
    EXPECT_EQ(stray, 0);
}

TEST_F(BandedRenderTest, EachEntityCountsOnceThoughItCrossesEveryBand) {
    const AcDbObjectId off = addLayer(u"off", 3, true, false);
    for (int i = 0; i < kManyEntities; ++i) {
        const double x = -150.0 + i * 0.5;
        line({x, -250, 0}, {x, 250, 0}, i % 10 == 0 ? off : AcDbObjectId{});
    }
    RenderCounts counts;
    banded(tallView(), &counts);
    EXPECT_EQ(counts.candidates, static_cast<std::size_t>(kManyEntities));
    EXPECT_EQ(counts.painted, static_cast<std::size_t>(kManyEntities - kManyEntities / 10));
}

TEST_F(BandedRenderTest, TheLastShareIsPaintedOverTheFirst) {
    const struct {
        const char* what;
        double y;  // of the first entity, a horizontal line
        double x;  // of the last, a vertical line through it
        int first; // their colours
        int last;
    } cases[] = {{"red, then blue over it", 10, 0, 1, 5},
                 {"blue, then red over it", -100, 80, 5, 1}};
    for (const auto& c : cases) {
        line({-150, c.y, 0}, {150, c.y, 0}, {}, c.first);
    }
    for (int i = 0; i < kManyEntities; ++i) {
        line({-150.0 + i * 0.5, -200, 0}, {-150.0 + i * 0.5, -200, 0}, {}, 3);
    }
    for (const auto& c : cases) {
        line({c.x, -250, 0}, {c.x, 250, 0}, {}, c.last);
    }
    const ed::Viewport view = tallView();
    const QImage image = banded(view);
    for (const auto& c : cases) {
        const QPoint crossing = rounded(toQt(view.toPixel(AcGePoint3d(c.x, c.y, 0))));
        EXPECT_EQ(image.pixel(crossing), aci(c.last)) << c.what;
        EXPECT_EQ(image.pixel(crossing + QPoint(20, 0)), aci(c.first)) << c.what;
    }
}

// A block reference stands for as many entities as its blocks nest, far more than a frame can
// draw: it adds nothing off the screen, a dot where its block lies within a pixel, and no more
// than the painter's budget of entities of blocks (then the outlines of the blocks it left).
TEST_F(BandedRenderTest, BlockReferencesDrawWhatTheScreenCanShow) {
    std::vector<AcDbEntity*> lines;
    for (int i = 0; i < 100; ++i) {
        lines.push_back(new AcDbLine(AcGePoint3d(-150, -250.0 + i * 5, 0),
                                     AcGePoint3d(150, -250.0 + i * 5, 0)));
    }
    const AcDbObjectId hundred = block(u"L100", lines);
    std::vector<AcDbEntity*> references;
    for (int i = 0; i < 100; ++i) {
        references.push_back(new AcDbBlockReference(AcGePoint3d(0, 0, 0), hundred));
    }
    const AcDbObjectId tenThousand = block(u"L10000", references);
    references.clear();
    for (int i = 0; i < 100; ++i) {
        references.push_back(new AcDbBlockReference(AcGePoint3d(0, 0, 0), tenThousand));
    }
    const AcDbObjectId million = block(u"L1000000", references);

    const AcDbObjectId offScreen =
        append(new AcDbBlockReference(AcGePoint3d(1e4, 1e4, 0), hundred));
    auto* tiny = new AcDbBlockReference(AcGePoint3d(50, 50, 0), hundred);
    tiny->setScaleFactors({1e-4, 1e-4, 1e-4});
    const AcDbObjectId subPixel = append(tiny);
    const AcDbObjectId huge = append(new AcDbBlockReference(AcGePoint3d(0, 0, 0), million));

    const ed::Viewport view = tallView();
    QImage image;
    EXPECT_EQ(paintedOf(offScreen, view, image), 1u) << "the reference, none of its lines";
    EXPECT_EQ(drawnPixels(image), 0);
    EXPECT_EQ(paintedOf(subPixel, view, image), 1u);
    EXPECT_EQ(drawnPixels(image), 1) << "a dot";
    EXPECT_NE(image.pixel(rounded(toQt(view.toPixel(AcGePoint3d(50, 50, 0))))),
              kModelBackground.rgb());
    const std::size_t painted = paintedOf(huge, view, image);
    // The budget's entities, then at most the hundred references of each level left as outlines.
    EXPECT_GE(painted, EntityPainter::kBlockEntityBudget);
    EXPECT_LE(painted, EntityPainter::kBlockEntityBudget + 1 + 2 * 100);
    EXPECT_GT(drawnPixels(image), 100 * kTallWidth * 3 / 4) << "the hundred lines";
}
} // namespace
} // namespace gui::test
