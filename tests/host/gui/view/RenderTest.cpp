// What the rendered drawing shows of layers and colours, read from the image's pixels: layers
// that are off or frozen hide their entities, ByLayer takes the layer's colour, an entity's own
// colour wins, and so does the drawing order where strokes cross.
#include "ViewFixture.h"
#include "host/gui/AciPalette.h"
#include "host/gui/DrawingRenderer.h"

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

} // namespace
} // namespace gui::test
