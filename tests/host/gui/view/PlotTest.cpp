// Plots on paper as PLOTOUT writes them: the answers its prompts take, where a region lies on
// the sheet at a scale, and the SVG and PDF files: coordinates in millimetres of the sheet, line
// weights as widths, white printed black, texts as text, the region's clip, and a failed write.
#include "ViewFixture.h"
#include "host/core/db/LayerTable.h"
#include "host/gui/PlotCommand.h"
#include "host/gui/PlotExport.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <sys/stat.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTransform>
#include <QXmlStreamReader>
#include <cmath>
#include <fstream>
#include <vector>

namespace gui::test {
namespace {

namespace fs = std::filesystem;

// The ending chooses the format, whatever its case, and a name with another ending or none is
// refused. So are a second word and a quote left open. The format given in the refused rows is a
// filler that is not compared.
TEST(PlotAnswerTest, TheFileSaysWhatToWrite) {
    const struct {
        std::u16string_view answer;
        std::u16string path; // empty: refused
        PlotFormat format;
    } cases[] = {
        {u"profile.pdf", u"profile.pdf", PlotFormat::pdf},
        {u"  \"my profile.SVG\" ", u"my profile.SVG", PlotFormat::svg},
        {u"剖面图.Pdf", u"剖面图.Pdf", PlotFormat::pdf},
        {u"profile.png", u"", PlotFormat::pdf},
        {u"profile", u"", PlotFormat::pdf},
        {u"", u"", PlotFormat::pdf},
        {u"a.pdf b.pdf", u"", PlotFormat::pdf},
        {u"\"a.pdf", u"", PlotFormat::pdf},
    };
    for (const auto& c : cases) {
        std::u16string reason;
        const std::optional<PlotFile> file = parsePlotFile(c.answer, reason);
        // The message goes through QString because one answer holds Chinese characters, which a
        // copy unit by unit into chars would garble.
        const QString shown = QString::fromStdU16String(std::u16string(c.answer));
        if (c.path.empty()) {
            EXPECT_FALSE(file) << shown.toStdString();
            EXPECT_FALSE(reason.empty()) << shown.toStdString();
            continue;
        }
        ASSERT_TRUE(file) << shown.toStdString();
        EXPECT_EQ(file->path, c.path) << shown.toStdString();
        EXPECT_EQ(file->format, c.format) << shown.toStdString();
    }
}

TEST(PlotAnswerTest, SheetScaleAndAreaTakeTheirWordsAndDefaults) {
    // An empty answer means A3 landscape. The size comes first and may be followed by one
    // orientation, whole or shortened; a size without one lies landscape. An orientation alone, or
    // two of them, is refused.
    const struct {
        std::u16string_view answer;
        bool ok;
        SheetSize size;
        bool landscape;
    } sheets[] = {
        {u"", true, SheetSize::A3, true},
        {u"A4", true, SheetSize::A4, true},
        {u"a0 portrait", true, SheetSize::A0, false},
        {u" A2  P ", true, SheetSize::A2, false},
        {u"A1 Land", true, SheetSize::A1, true},
        {u"A5", false, {}, {}},
        {u"A3 sideways", false, {}, {}},
        {u"Portrait", false, {}, {}},
        {u"A3 L P", false, {}, {}},
    };
    for (const auto& c : sheets) {
        std::u16string reason;
        const std::optional<Sheet> sheet = parseSheet(c.answer, reason);
        const std::string shown = QString::fromStdU16String(std::u16string(c.answer)).toStdString();
        // This compares both ways, an answer wrongly taken and one wrongly refused, so the
        // branches below can go by the result itself.
        ASSERT_EQ(sheet.has_value(), c.ok) << shown;
        if (sheet) {
            EXPECT_EQ(sheet->size, c.size) << shown;
            EXPECT_EQ(sheet->landscape, c.landscape) << shown;
        } else {
            EXPECT_FALSE(reason.empty()) << shown;
        }
    }

    // The scale is the number after an optional "1:", in plain decimal notation. An empty answer
    // gives 500. Both ends of the range, 0.001 and 1e9, are accepted, while a sign, an exponent, a
    // decimal comma, a unit or a first number other than 1 is refused.
    const struct {
        std::u16string_view answer;
        // Zero can mark the refused rows because it lies outside the accepted range and so is
        // never an expected scale.
        double scale; // 0: refused
    } scales[] = {
        {u"", 500},        {u"1:500", 500},
        {u" 2000 ", 2000}, {u"1:2500.5", 2500.5},
        {u"0.5", 0.5},     {u"1:0", 0},
        {u"-500", 0},      {u"1:5e2", 0},
        {u"2:500", 0},     {u"1:", 0},
        {u"500 m", 0},     {u"1,5", 0},
        {u"0.001", 0.001}, {u"1:1000000000", 1e9},
        {u"0.0009", 0},    {u"1000000001", 0},
    };
    for (const auto& c : scales) {
        std::u16string reason;
        const std::optional<double> scale = parsePlotScale(c.answer, reason);
        const std::string shown = QString::fromStdU16String(std::u16string(c.answer)).toStdString();
        if (c.scale == 0) {
            EXPECT_FALSE(scale) << shown;
            EXPECT_FALSE(reason.empty()) << shown;
        } else {
            ASSERT_TRUE(scale) << shown;
            // The comparison is exact: the parser has to arrive at the same double as the literal
            // in the table, even for 0.001, which has no exact binary form.
            EXPECT_EQ(*scale, c.scale) << shown;
        }
    }

    // Each word may be shortened, to one letter at the least. Clip alone keeps the default area,
    // the display. Two areas together are refused, and so is a word that runs on past its end,
    // like Extentsx.
    const struct {
        std::u16string_view answer;
        bool ok;
        PlotArea area;
        bool clip;
    } areas[] = {
        {u"", true, PlotArea::display, false},
        {u"e", true, PlotArea::extents, false},
        {u"Window", true, PlotArea::window, false},
        {u"W clip", true, PlotArea::window, true},
        {u"EXT C", true, PlotArea::extents, true},
        {u"Clip", true, PlotArea::display, true},
        {u"Limits", false, {}, {}},
        {u"E W", false, {}, {}},
        {u"Extentsx", false, {}, {}},
    };
    for (const auto& c : areas) {
        std::u16string reason;
        const std::optional<PlotChoice> choice = parsePlotArea(c.answer, reason);
        const std::string shown = QString::fromStdU16String(std::u16string(c.answer)).toStdString();
        ASSERT_EQ(choice.has_value(), c.ok) << shown;
        if (choice) {
            EXPECT_EQ(choice->area, c.area) << shown;
            EXPECT_EQ(choice->clip, c.clip) << shown;
        } else {
            EXPECT_FALSE(reason.empty()) << shown;
        }
    }
}

// Turning a sheet swaps its sides, so A4 is 210 x 297 upright and 297 x 210 lying, and the name
// states the orientation as well.
TEST(PlotLayoutTest, SheetsLieAsTheyAreTurned) {
    const struct {
        Sheet sheet;
        double width;
        double height;
        const char16_t* name;
    } cases[] = {
        {{SheetSize::A4, false}, 210, 297, u"A4 portrait"},
        {{SheetSize::A4, true}, 297, 210, u"A4 landscape"},
        {{SheetSize::A3, true}, 420, 297, u"A3 landscape"},
        {{SheetSize::A2, false}, 420, 594, u"A2 portrait"},
        {{SheetSize::A1, true}, 841, 594, u"A1 landscape"},
        {{SheetSize::A0, true}, 1189, 841, u"A0 landscape"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sheet.widthMillimetres(), c.width);
        EXPECT_EQ(c.sheet.heightMillimetres(), c.height);
        EXPECT_EQ(c.sheet.name(), c.name);
    }
}

TEST(PlotLayoutTest, TheRegionIsCentredAtItsScaleAndRefusedWhenLarger) {
    // The region is passed as a box of its own, so a default viewport is enough for these layouts.
    ed::Viewport seen;
    const Sheet a3{SheetSize::A3, true};
    // 1:500: a unit is 2 mm of paper.
    const std::optional<PlotLayout> layout =
        plotLayout(seen, DisplayBox{{1000, 2000}, {1100, 2050}}, 500, a3, true);
    ASSERT_TRUE(layout);
    // The box is 100 x 50 units, and at 2 mm a unit it takes 200 x 100 mm of the sheet.
    EXPECT_DOUBLE_EQ(layout->widthMillimetres, 200);
    EXPECT_DOUBLE_EQ(layout->heightMillimetres, 100);
    EXPECT_TRUE(layout->fits);
    const ed::Viewport& view = layout->view;
    // The layout's view is the whole sheet in whole pixels, not just the region, which is why the
    // middle of the region must fall on half the screen's width and height.
    EXPECT_EQ(view.screenWidth, std::lround(420 * kPlotPixelsPerMillimetre));
    EXPECT_EQ(view.screenHeight, std::lround(297 * kPlotPixelsPerMillimetre));
    const AcGePoint2d centre = view.toPixel(AcGePoint3d(1050, 2025, 0));
    EXPECT_NEAR(centre.x, view.screenWidth / 2.0, 1e-6);
    EXPECT_NEAR(centre.y, view.screenHeight / 2.0, 1e-6);
    const AcGePoint2d low = view.toPixel(AcGePoint3d(1000, 2000, 0));
    const AcGePoint2d high = view.toPixel(AcGePoint3d(1100, 2050, 0));
    EXPECT_NEAR((high.x - low.x) / kPlotPixelsPerMillimetre, 200, 1e-9);
    // Pixel rows count downwards, so the lower corner has the larger y and the difference is taken
    // the other way round than for x.
    EXPECT_NEAR((low.y - high.y) / kPlotPixelsPerMillimetre, 100, 1e-9);
    EXPECT_NEAR(layout->shown.left(), low.x, 1e-6);
    // The top of the shown rectangle comes from the upper corner of the box, again because rows
    // count downwards.
    EXPECT_NEAR(layout->shown.top(), high.y, 1e-6);
    EXPECT_NEAR(layout->shown.width(), 200 * kPlotPixelsPerMillimetre, 1e-6);

    // Without the clip the box still sets the centre and the scale, but the whole sheet is shown,
    // so whatever lies around the box is plotted too.
    const std::optional<PlotLayout> everything =
        plotLayout(seen, DisplayBox{{1000, 2000}, {1100, 2050}}, 500, a3, false);
    ASSERT_TRUE(everything);
    EXPECT_EQ(everything->shown, QRectF(0, 0, view.screenWidth, view.screenHeight));

    // A3 landscape holds 420 / 2 = 210 by 297 / 2 = 148.5 units at 1:500. Exactly that size still
    // fits, and a hundredth of a unit more on either side does not. An empty box fits as well.
    const struct {
        double width; // units at 1:500
        double height;
        bool fits;
    } sizes[] = {{210, 148.5, true}, {210.01, 100, false}, {100, 148.51, false}, {0, 0, true}};
    for (const auto& c : sizes) {
        const std::optional<PlotLayout> sized =
            plotLayout(seen, DisplayBox{{0, 0}, {c.width, c.height}}, 500, a3, true);
        // A region that is too large still gets a layout, with fits set to false. An empty result
        // is kept for a scale or a box that cannot be used, as the checks at the end show.
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->fits, c.fits) << c.width << " x " << c.height;
    }
    const std::optional<PlotLayout> large =
        plotLayout(seen, DisplayBox{{0, 0}, {252, 100}}, 500, a3, true);
    ASSERT_TRUE(large);
    // 252 units are 504 mm at 1:500, and the sheet is 420 mm wide, so the scale has to grow to 500
    // * 504 / 420 = 600. The height, 200 mm of 297, does not bind.
    EXPECT_NEAR(smallestFittingScale(*large, 500, a3), 600, 1e-9);

    for (const double scale : {0.0, -500.0, double(INFINITY), double(NAN)}) {
        EXPECT_FALSE(plotLayout(seen, DisplayBox{{0, 0}, {10, 10}}, scale, a3, true)) << scale;
    }
    // One NaN in a corner is enough to refuse the box.
    EXPECT_FALSE(plotLayout(seen, DisplayBox{{0, 0}, {NAN, 10}}, 500, a3, true));
}

// What an SVG file draws, in millimetres of its sheet.
struct SvgStroke {
    QColor color;
    double width = 0.0; // the pen's
    std::vector<QPointF> points;
};
struct SvgPlot {
    QSizeF sheet;
    std::vector<SvgStroke> strokes;
    QStringList texts;
    // Null until the first rectangle with a position and a size is read; later ones leave it
    // alone.
    QRectF clip;
};

// The stroke, fill and transform of an element and those it inherits.
struct SvgStyle {
    // These are SVG's initial values, so an element that has no stroke set on it or above it
    // counts as not stroked.
    QString stroke = QStringLiteral("none");
    double strokeWidth = 1.0;
    QTransform transform;
};

// Reads the form matrix(a,b,c,d,e,f), whose six numbers stand in the order QTransform's
// constructor takes them. Any other text gives the identity.
QTransform svgTransform(const QString& text) {
    const QString inner = text.section(u'(', 1).section(u')', 0, 0);
    const QStringList numbers = inner.split(u',');
    if (!text.startsWith(QStringLiteral("matrix")) || numbers.size() != 6) {
        return {};
    }
    return QTransform(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                      numbers[3].toDouble(), numbers[4].toDouble(), numbers[5].toDouble());
}

// Walks the file once, keeping a stack of styles with one entry for each open element. A start tag
// copies the style of its parent and changes what it sets itself; an end tag drops the copy.
// Strokes, texts and the clip are collected on the way, scaled to millimetres.
SvgPlot readSvg(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    SvgPlot plot;
    double perUnit = 1.0; // millimetres per unit of the view box
    // The entry at the bottom belongs to no element. It gives the root something to inherit from,
    // so back() is valid from the first start tag on.
    std::vector<SvgStyle> styles{SvgStyle{}};
    // The lambda takes perUnit by reference, so it uses the scale read from the svg element even
    // though it is made before that.
    auto mm = [&](double value) {
        return value * perUnit;
    };
    // atEnd is also true after a parse error, so a malformed file ends the loop and is reported by
    // the check behind it.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            styles.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        SvgStyle style = styles.back();
        if (attributes.hasAttribute(QStringLiteral("stroke"))) {
            style.stroke = attributes.value(QStringLiteral("stroke")).toString();
        }
        if (attributes.hasAttribute(QStringLiteral("stroke-width"))) {
            style.strokeWidth = attributes.value(QStringLiteral("stroke-width")).toDouble();
        }
        if (attributes.hasAttribute(QStringLiteral("transform"))) {
            // QTransform multiplies from left to right: the element's own matrix is applied first,
            // then those of the elements around it. The other order would misplace nested
            // drawings.
            style.transform =
                svgTransform(attributes.value(QStringLiteral("transform")).toString()) *
                style.transform;
        }
        // Pushed for each element, whether its name is used below or not, because each end tag
        // pops one entry. The reader reports an end for self-closing elements too.
        styles.push_back(style);
        const QStringView name = xml.name();
        if (name == u"svg") {
            const QStringList box =
                attributes.value(QStringLiteral("viewBox")).toString().split(u' ');
            const QString width = attributes.value(QStringLiteral("width")).toString();
            const QString height = attributes.value(QStringLiteral("height")).toString();
            EXPECT_TRUE(width.endsWith(QStringLiteral("mm")) && box.size() == 4);
            plot.sheet = QSizeF(width.chopped(2).toDouble(), height.chopped(2).toDouble());
            // The third number of the view box is its width in units, so this is the millimetres
            // of one unit. The root comes before its contents, so the scale is known before a
            // coordinate is converted.
            perUnit = plot.sheet.width() / box.value(2).toDouble();
        } else if (name == u"polyline" && style.stroke != QStringLiteral("none")) {
            SvgStroke stroke;
            stroke.color = QColor(style.stroke);
            // The pen's width is scaled by the view box alone, while the points below go through
            // the element's transform as well.
            stroke.width = mm(style.strokeWidth);
            // Empty parts are skipped so that a space at the end of the list does not add a point
            // at (0, 0).
            for (const QString& pair : attributes.value(QStringLiteral("points"))
                                           .toString()
                                           .split(u' ', Qt::SkipEmptyParts)) {
                const QPointF p = style.transform.map(
                    QPointF(pair.section(u',', 0, 0).toDouble(), pair.section(u',', 1).toDouble()));
                stroke.points.emplace_back(mm(p.x()), mm(p.y()));
            }
            plot.strokes.push_back(stroke);
        } else if (name == u"text") {
            QString text;
            // The reader may deliver one text in several pieces. They are joined until a token of
            // another kind comes, which is taken for the end tag, so a text is expected to hold
            // characters only.
            while (xml.readNext() == QXmlStreamReader::Characters) {
                text += xml.text();
            }
            plot.texts << text.trimmed();
            styles.pop_back(); // readNext consumed the end of the element
        } else if (name == u"rect" && attributes.hasAttribute(QStringLiteral("x")) &&
                   plot.clip.isNull()) {
            plot.clip = QRectF(mm(attributes.value(QStringLiteral("x")).toDouble()),
                               mm(attributes.value(QStringLiteral("y")).toDouble()),
                               mm(attributes.value(QStringLiteral("width")).toDouble()),
                               mm(attributes.value(QStringLiteral("height")).toDouble()));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return plot;
}

class PlotTest : public ViewTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, as its own SetUp does not run unless it is called
        // here.
        ViewTest::SetUp();
        folder_ = QString::fromStdString(testsupport::scratchFolder().string());
    }

    // The colour index 256 is ByLayer, so by default a line takes its colour from its layer. A
    // null layer id leaves the entity's layer unset here.
    AcDbObjectId weighted(const AcGePoint3d& from, const AcGePoint3d& to, AcDb::LineWeight weight,
                          int colorIndex = 256, AcDbObjectId layer = {}) {
        auto* entity = new AcDbLine(from, to);
        entity->setLineWeight(weight);
        entity->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
        if (!layer.isNull()) {
            entity->setLayer(layer);
        }
        return append(entity);
    }

    // A layer of the weight, plotted or not.
    AcDbObjectId weightedLayer(std::u16string_view name, AcDb::LineWeight weight, bool plotted) {
        // The layer gets colour 7, the white that plots print black.
        const AcDbObjectId id = addLayer(name, 7);
        AcApDocument* doc = app_.documents().curDocument();
        // The record is changed between locking and unlocking the document, and it is closed
        // before the lock is given up.
        EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForWrite) == Acad::eOk) {
            layer->setLineWeight(weight);
            layer->setIsPlottable(plotted);
            layer->close();
        }
        app_.documents().unlockDocument(doc);
        return id;
    }

    // A reference of the weight at (0, y) to a block holding a line (0, 0)-(100, 0) of weight
    // ByBlock.
    void byBlockReference(double y, AcDb::LineWeight weight) {
        AcApDocument* doc = app_.documents().curDocument();
        EXPECT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbObjectId block;
        AcDbBlockTable* table = nullptr;
        if (database().getSymbolTable(table, AcDb::kForWrite) == Acad::eOk) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(u"BAR");
            // Once the table has taken the record, the database owns it and it may only be closed.
            // If adding fails it still belongs to this function and is deleted. The line inside
            // the block is handled the same way.
            if (table->add(block, record) == Acad::eOk) {
                auto* bar = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
                // The line has no weight of its own: it takes that of the reference which shows
                // it, so the weight set on the reference below is the one to be found in the plot.
                bar->setLineWeight(AcDb::kLnWtByBlock);
                AcDbObjectId id;
                if (record->appendAcDbEntity(id, bar) == Acad::eOk) {
                    bar->close();
                } else {
                    delete bar;
                }
                record->close();
            } else {
                delete record;
            }
            table->close();
        }
        app_.documents().unlockDocument(doc);
        auto* reference = new AcDbBlockReference(AcGePoint3d(0, y, 0), block);
        reference->setLineWeight(weight);
        append(reference);
    }

    void text(const AcGePoint3d& at, std::u16string_view content) {
        append(new AcDbText(at, content, AcDbObjectId::kNull, 5.0));
    }

    // The test's drawing: lines from x = 0 to 100 at y = 0 ... 50, one text, and a line outside
    // the window (-10, -10) - (110, 70) that the plots show.
    void drawSample() {
        // A line weight counts hundredths of a millimetre, so 50 is 0.50 mm. The lines are 10
        // units apart, which lets the tests find each by its height on the sheet.
        weighted({0, 0, 0}, {100, 0, 0}, static_cast<AcDb::LineWeight>(50));
        weighted({0, 10, 0}, {100, 10, 0}, AcDb::kLnWtByLwDefault, 1);
        // The colour is spelled out as ByLayer only to reach the layer argument behind it. The
        // weight is ByLayer too, so the layer's 0.70 mm must appear.
        weighted({0, 20, 0}, {100, 20, 0}, AcDb::kLnWtByLayer, 256,
                 weightedLayer(u"heavy", static_cast<AcDb::LineWeight>(70), true));
        weighted({0, 30, 0}, {100, 30, 0}, AcDb::kLnWt000);
        byBlockReference(40, static_cast<AcDb::LineWeight>(100));
        weighted({0, 50, 0}, {100, 50, 0}, static_cast<AcDb::LineWeight>(50), 256,
                 weightedLayer(u"not plotted", AcDb::kLnWtByLwDefault, false));
        text({40, 60, 0}, u"剖面图 A");
        // This line starts 90 units to the right of the window, so it shows up in the plot only if
        // the clip does not work.
        weighted({200, 0, 0}, {300, 0, 0}, static_cast<AcDb::LineWeight>(50));
    }

    // The window (-10, -10) - (110, 70) at 1:1000 (a unit is a millimetre) on an A4 landscape.
    PlotLayout sampleLayout() {
        // The window is 120 x 80 mm at this scale and lies in the middle of the 297 x 210 mm
        // sheet.
        const std::optional<PlotLayout> layout =
            plotLayout(viewport(), DisplayBox{{-10, -10}, {110, 70}}, 1000, sheet_, true);
        EXPECT_TRUE(layout && layout->fits);
        // A failed EXPECT does not end the function, so a default layout is returned instead of
        // reading an empty optional.
        return layout.value_or(PlotLayout{});
    }

    // Where a point of the drawing lies on the sheet, millimetres from its top left corner.
    static QPointF onSheet(double x, double y) { return {148.5 + (x - 50), 105 - (y - 30)}; }

    const Sheet sheet_{SheetSize::A4, true};
    QString folder_;
};

TEST_F(PlotTest, AnSvgPlotHasTheSheetsMillimetresTheLineWeightsAndTheTexts) {
    drawSample();
    const QString path = QDir(folder_).filePath("plot.svg");
    ASSERT_EQ(writePlot(database(), sampleLayout(), sheet_, PlotFormat::svg, path, "sample"),
              std::nullopt);
    const SvgPlot plot = readSvg(path);
    EXPECT_NEAR(plot.sheet.width(), 297, 0.03);
    EXPECT_NEAR(plot.sheet.height(), 210, 0.03);
    // The first rectangle is the clip of the window, the paper follows.
    EXPECT_NEAR(plot.clip.left(), onSheet(-10, 70).x(), 0.01);
    EXPECT_NEAR(plot.clip.top(), onSheet(-10, 70).y(), 0.01);
    EXPECT_NEAR(plot.clip.width(), 120, 0.01);
    EXPECT_NEAR(plot.clip.height(), 80, 0.01);

    // This is the least width a stroke can have, so it is what a weight of 0.00 mm is expected to
    // give.
    const double thinnest = 25.4 / kPlotDotsPerInch; // a cosmetic pen: one device pixel
    const struct {
        const char* what;
        double y;
        double width; // millimetres; 0: none drawn
        QColor color;
    } lines[] = {
        {"0.50 mm, white printed black", 0, 0.50, Qt::black},
        {"Default: 0.25 mm, red", 10, 0.25, QColor(255, 0, 0)},
        {"ByLayer: the layer's 0.70 mm", 20, 0.70, Qt::black},
        {"0.00 mm: the thinnest line", 30, thinnest, Qt::black},
        {"ByBlock: the reference's 1.00 mm", 40, 1.00, Qt::black},
        {"on a layer not plotted", 50, 0, {}},
    };
    for (const auto& c : lines) {
        const QPointF from = onSheet(0, c.y);
        const QPointF to = onSheet(100, c.y);
        const SvgStroke* found = nullptr;
        for (const SvgStroke& stroke : plot.strokes) {
            // Only a stroke of two points can be one of the sample's lines. They lie 10 mm apart
            // on the sheet, so a hundredth of a millimetre tells them apart.
            if (stroke.points.size() == 2 && std::abs(stroke.points[0].y() - from.y()) < 0.01) {
                found = &stroke;
            }
        }
        // For the layer that is not plotted the stroke itself must be absent; a hidden or very
        // thin one would fail too.
        if (c.width == 0) {
            EXPECT_EQ(found, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_NEAR(found->points[0].x(), from.x(), 0.01) << c.what;
        EXPECT_NEAR(found->points[1].x(), to.x(), 0.01) << c.what;
        EXPECT_NEAR(found->width, c.width, 1e-3) << c.what;
        EXPECT_EQ(found->color, c.color) << c.what;
    }
    for (const SvgStroke& stroke : plot.strokes) {
        for (const QPointF& p : stroke.points) {
            // The window's right edge is at 208.5 mm, and 1.5 mm is allowed beyond it. The line
            // outside the window would begin at 298.5 mm.
            EXPECT_LT(p.x(), onSheet(110, 0).x() + 1.5) << "a stroke outside the window";
        }
    }
    // The texts are joined without a separator, so the words are found even if the file splits
    // them over several text elements.
    EXPECT_TRUE(plot.texts.join(QString()).contains(QStringLiteral("剖面图")))
        << plot.texts.join(u'|').toStdString();
}

TEST_F(PlotTest, APdfPlotHasItsSheetItsTextAsTextAndItsLinesAsWideAsTheirWeights) {
    drawSample();
    const QString path = QDir(folder_).filePath("plot.pdf");
    ASSERT_EQ(writePlot(database(), sampleLayout(), sheet_, PlotFormat::pdf, path, "sample"),
              std::nullopt);
    const fs::path pdf = path.toStdString();
    const fs::path folder = folder_.toStdString();
    // This test runs pdfinfo, pdftotext, pdffonts and pdftoppm, so they have to be installed.
    const testsupport::Outcome info =
        testsupport::runProgram({"pdfinfo", pdf.string()}, folder / "pdfinfo.txt");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("(A4)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Title:           sample"), std::string::npos) << info.output;
    const testsupport::Outcome text =
        testsupport::runProgram({"pdftotext", pdf.string(), "-"}, folder / "pdftotext.txt");
    EXPECT_NE(text.output.find("剖面图 A"), std::string::npos) << text.output;
    const testsupport::Outcome fonts =
        testsupport::runProgram({"pdffonts", pdf.string()}, folder / "pdffonts.txt");
    EXPECT_NE(fonts.output.find(" yes "), std::string::npos) << "an embedded font\n"
                                                             << fonts.output;

    // A column of the page at 1200 dpi across the lines, read as gray pixels.
    const int dpi = 1200;
    // About 47.2 pixels to the millimetre, so a line of 0.50 mm covers some 23.6 rows.
    const double perMillimetre = dpi / 25.4;
    // x = 50 is halfway along the lines, far from their ends, so a column one pixel wide crosses
    // each of them.
    const QPointF column = onSheet(50, 0);
    const int left = static_cast<int>(column.x() * perMillimetre);
    // The column starts at y = 55 and runs down 60 mm to y = -5. That takes in the lines from 50
    // to 0 and leaves out the text, whose baseline is at 60.
    const int top = static_cast<int>(onSheet(0, 55).y() * perMillimetre);
    const int rows = static_cast<int>(60 * perMillimetre);
    const testsupport::Outcome raster = testsupport::runProgram(
        {"pdftoppm", "-gray", "-r", std::to_string(dpi), "-x", std::to_string(left), "-y",
         std::to_string(top), "-W", "1", "-H", std::to_string(rows), "-singlefile", pdf.string(),
         (folder / "column").string()},
        folder / "pdftoppm.txt");
    ASSERT_EQ(raster.exitCode, 0) << raster.output;
    std::ifstream in(folder / "column.pgm", std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    // One whitespace character separates the header from the pixels. It has to be consumed, or the
    // rows would all be shifted by one.
    in.get();
    ASSERT_EQ(magic, "P5");
    // A crop cut short at the edge of the page would have fewer rows, and the positions computed
    // below rely on the full height.
    ASSERT_EQ(height, rows);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // Ink along the column near each line, in millimetres of paper.
    const auto inkAt = [&](double y) {
        const double centre = (onSheet(0, y).y() * perMillimetre) - top;
        double ink = 0;
        // 40 rows on either side are about 0.85 mm, more than half of the widest line, 1.00 mm.
        // The next line is 10 mm or about 472 rows away and is not counted.
        for (int row = static_cast<int>(centre - 40); row <= static_cast<int>(centre + 40); ++row) {
            if (row >= 0 && row < height) {
                // A black row counts 1, a white one 0 and a gray one its share, so the smoothed
                // edges of a line add up to its true width.
                ink += (255.0 - pixels[static_cast<std::size_t>(row)]) / 255.0;
            }
        }
        return ink / perMillimetre;
    };
    // The tolerance of 0.03 mm is about one and a half rows at this resolution.
    EXPECT_NEAR(inkAt(0), 0.50, 0.03);
    EXPECT_NEAR(inkAt(20), 0.70, 0.03);
    EXPECT_NEAR(inkAt(40), 1.00, 0.03);
    EXPECT_LT(inkAt(30), 0.05);
    // The sum is exactly zero only if the paper is pure white there, so even a faint trace of the
    // line fails.
    EXPECT_EQ(inkAt(50), 0.0) << "a layer that is not plotted";
}

TEST_F(PlotTest, AFailedWriteSaysWhyAndLeavesNoFile) {
    line({0, 0, 0}, {10, 10, 0});
    const PlotLayout layout = sampleLayout();
    for (const PlotFormat format : {PlotFormat::pdf, PlotFormat::svg}) {
        // A message in the result means the write failed, and the missing folder makes it fail for
        // both formats.
        EXPECT_TRUE(writePlot(database(), layout, sheet_, format,
                              QDir(folder_).filePath("no such folder/plot.pdf"), "sample"));
    }
    EXPECT_TRUE(QDir(folder_).entryList(QDir::Files).isEmpty());
}

// A plot is saved as every file is: through a link to the file it names, never over a FIFO.
TEST_F(PlotTest, APlotFollowsALinkAndRefusesAFifo) {
    line({0, 0, 0}, {10, 10, 0});
    const PlotLayout layout = sampleLayout();
    const fs::path folder = folder_.toStdString();
    fs::create_directory(folder / "plots");
    // The temporary stream is closed at the end of this statement, so the old contents are on disk
    // before the plot is written.
    std::ofstream(folder / "plots" / "old.pdf") << "old";
    // A relative target is resolved from the folder that holds the link, so it is given without
    // the scratch folder's path.
    fs::create_symlink("plots/old.pdf", folder / "link.pdf");
    ASSERT_EQ(::mkfifo((folder / "pipe.svg").c_str(), 0644), 0);

    EXPECT_EQ(writePlot(database(), layout, sheet_, PlotFormat::pdf,
                        QString::fromStdString((folder / "link.pdf").string()), "sample"),
              std::nullopt);
    // is_symlink looks at the link itself. A write that put a new file in the link's place would
    // fail here, even with a correct plot in it.
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdf"));
    std::ifstream plotted(folder / "plots" / "old.pdf", std::ios::binary);
    std::string head(5, '\0');
    plotted.read(head.data(), 5);
    // The target is read directly, not through the link. An untouched file would still start with
    // "old" instead of the signature of a PDF.
    EXPECT_EQ(head, "%PDF-");

    // Nothing reads from this pipe, and a plain open for writing would wait for a reader, so the
    // test also depends on the refusal coming before such an open.
    const std::optional<QString> refused =
        writePlot(database(), layout, sheet_, PlotFormat::svg,
                  QString::fromStdString((folder / "pipe.svg").string()), "sample");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains("it is a FIFO, not a regular file")) << refused->toStdString();
    // The pipe must still be there, neither removed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.svg"));
}

} // namespace
} // namespace gui::test
