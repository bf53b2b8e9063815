// Sheets, plot layouts, and the PDF and SVG writers painted through the view's renderer.
#include "host/gui/PlotExport.h"

#include "host/core/ap/Text.h"
#include "host/gui/DrawingRenderer.h"
#include "platform/files/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>

namespace gui {
namespace {

// A hundredth of a millimetre: a region that overshoots the sheet by less still fits.
constexpr double kFitTolerance = 0.01;

// One row per sheet size with its sides stored as short and long, not width and height, so the
// same row serves both orientations; Sheet's methods choose which side lies across.
struct SheetLook {
    SheetSize size;
    const char16_t* name;
    QPageSize::PageSizeId pageSize;
    double shortSide; // millimetres
    double longSide;
};

// The rows must stand in the order of SheetSize's enumerators, because lookOf uses the
// enumerator's value as the index without searching or checking: A4 is 0 and A0 is 4. A new size
// needs its row at the matching place.
constexpr std::array<SheetLook, 5> kSheets = {{
    {SheetSize::A4, u"A4", QPageSize::A4, 210, 297},
    {SheetSize::A3, u"A3", QPageSize::A3, 297, 420},
    {SheetSize::A2, u"A2", QPageSize::A2, 420, 594},
    {SheetSize::A1, u"A1", QPageSize::A1, 594, 841},
    {SheetSize::A0, u"A0", QPageSize::A0, 841, 1189},
}};

const SheetLook& lookOf(SheetSize size) {
    return kSheets[static_cast<std::size_t>(size)];
}

// Both writers paint through here, so a PDF and an SVG get the same clip, view and ink; they
// differ only in the device behind the painter.
void paintPlot(QPainter& painter, const AcDbDatabase& database, const PlotLayout& layout) {
    painter.setClipRect(layout.shown);
    paintDrawing(painter, database, layout.view, Ink{kPlotPixelsPerMillimetre, true}, layout.shown);
}

// Ten significant digits leave five decimals on a coordinate such as 56173.22835, the long side of
// an A0 in device pixels. The number is written with a decimal point whatever the user's locale,
// as SVG requires.
QByteArray svgNumber(double value) {
    return QByteArray::number(value, 'g', 10);
}

// Qt's SVG writer neither clips nor has paper: the paper goes before what it drew, and a clip
// path to the plotted pixels around it, where its output's definitions end. False when the
// output has no such place.
bool addPaperAndClip(QByteArray& svg, const QRectF& sheet, const QRectF& shown) {
    // Matched literally against the text Qt's generator writes. When it is not found the plot
    // fails, rather than being saved without paper or clip.
    const QByteArray drawn = "</defs>\n<g ";
    const qsizetype at = svg.indexOf(drawn);
    if (at < 0) {
        return false;
    }
    const auto rect = [](const QRectF& r) {
        return "x=\"" + svgNumber(r.x()) + "\" y=\"" + svgNumber(r.y()) + "\" width=\"" +
               svgNumber(r.width()) + "\" height=\"" + svgNumber(r.height()) + "\"";
    };
    // The text closes the definitions again and reopens the group it replaced, so that group's
    // remaining attributes follow the clip-path. The paper stands before the group: it lies under
    // the drawing and outside the clip, and stays white beyond the plotted region.
    const QByteArray added = "<clipPath id=\"plotted\"><rect " + rect(shown) +
                             "/></clipPath>\n</defs>\n<rect " + rect(sheet) +
                             " fill=\"#ffffff\" stroke=\"none\"/>\n<g clip-path=\"url(#plotted)\" ";
    svg.replace(at, drawn.size(), added);
    return true;
}

// The layout on a device of size pixels: Qt's pages are whole points, a little larger or smaller
// than the sheet's millimetres, and the region stays at the centre of the page it writes.
PlotLayout onDevice(PlotLayout layout, const QSize& size) {
    // Half the difference in size on each axis: a device 19850 pixels wide under a layout of 19843
    // moves the region 3.5 pixels to the right.
    const QPointF moved((size.width() - layout.view.screenWidth) / 2.0,
                        (size.height() - layout.view.screenHeight) / 2.0);
    // Read before the view is resized. The new height is this value times the new pixel count, so
    // a slightly different page shows slightly more or less of the drawing while the scale stays
    // true.
    const double unitsPerPixel = layout.view.unitsPerPixel();
    layout.view.screenWidth = size.width();
    layout.view.screenHeight = size.height();
    layout.view.height = unitsPerPixel * size.height();
    layout.shown.translate(moved);
    return layout;
}

bool writePdf(QIODevice& file, const AcDbDatabase& database, const PlotLayout& layout,
              const Sheet& sheet, const QString& title) {
    QPdfWriter writer(&file);
    // Set before width() and height() are read below: they count pixels at this resolution, and
    // the layout was computed for the same one.
    writer.setResolution(kPlotDotsPerInch);
    writer.setCreator(QStringLiteral("cadhost"));
    writer.setTitle(title);
    const QPageLayout page(QPageSize(lookOf(sheet.size).pageSize),
                           sheet.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(), QPageLayout::Millimeter);
    if (!writer.setPageLayout(page)) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    paintPlot(painter, database, onDevice(layout, QSize(writer.width(), writer.height())));
    // Ending the painter completes the PDF, so its result belongs to the success of the write.
    return painter.end();
}

// The SVG is collected in its own buffer because the paper and the clip can only be inserted once
// Qt has written everything. The generator takes its size from the layout, so unlike the PDF no
// shift by onDevice is needed.
bool writeSvg(QIODevice& file, const AcDbDatabase& database, const PlotLayout& layout,
              const QString& title) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(kPlotDotsPerInch);
    const QRect sheet(0, 0, layout.view.screenWidth, layout.view.screenHeight);
    generator.setSize(sheet.size());
    // With the view box equal to the pixel size, one SVG unit is one device pixel, and
    // addPaperAndClip can use the layout's rectangles as they are.
    generator.setViewBox(sheet);
    generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator)) {
        return false;
    }
    paintPlot(painter, database, layout);
    // The order matters: the generator writes its document out when the painter ends, and before
    // that there is no text to insert into.
    if (!painter.end() || !addPaperAndClip(svg, sheet, layout.shown)) {
        return false;
    }
    return file.write(svg) == svg.size();
}

} // namespace

double Sheet::widthMillimetres() const {
    const SheetLook& look = lookOf(size);
    return landscape ? look.longSide : look.shortSide;
}

double Sheet::heightMillimetres() const {
    const SheetLook& look = lookOf(size);
    return landscape ? look.shortSide : look.longSide;
}

std::u16string Sheet::name() const {
    return ap::concat({lookOf(size).name, landscape ? u" landscape" : u" portrait"});
}

std::optional<PlotLayout> plotLayout(const ed::Viewport& seenAlong, const DisplayBox& region,
                                     double scale, const Sheet& sheet, bool clipToRegion) {
    const double width = region.high.x - region.low.x;
    const double height = region.high.y - region.low.y;
    // Written as !(scale > 0.0) so that a NaN is refused too. A region of zero width or height is
    // accepted; one whose corners are swapped is not.
    if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(width) ||
        !std::isfinite(height) || width < 0.0 || height < 0.0) {
        return std::nullopt;
    }
    // At 1:500 a unit is 2 mm of paper, about 94.49 pixels, so a region 100 units wide takes 200
    // mm.
    const double millimetresPerUnit = 1000.0 / scale;
    const double pixelsPerUnit = millimetresPerUnit * kPlotPixelsPerMillimetre;
    PlotLayout layout;
    layout.view = seenAlong;
    layout.view.screenWidth =
        static_cast<int>(std::lround(sheet.widthMillimetres() * kPlotPixelsPerMillimetre));
    layout.view.screenHeight =
        static_cast<int>(std::lround(sheet.heightMillimetres() * kPlotPixelsPerMillimetre));
    layout.view.center =
        AcGePoint2d((region.low.x + region.high.x) / 2, (region.low.y + region.high.y) / 2);
    // Derived from the rounded pixel count, so rounding the sheet to whole pixels changes how much
    // is seen and not the scale. An A3 landscape at 1:500 is 14031 pixels high and shows about
    // 148.5 units.
    layout.view.height = layout.view.screenHeight / pixelsPerUnit;
    layout.widthMillimetres = width * millimetresPerUnit;
    layout.heightMillimetres = height * millimetresPerUnit;
    layout.fits = layout.widthMillimetres <= sheet.widthMillimetres() + kFitTolerance &&
                  layout.heightMillimetres <= sheet.heightMillimetres() + kFitTolerance;
    const QRectF whole(0, 0, layout.view.screenWidth, layout.view.screenHeight);
    if (!clipToRegion) {
        layout.shown = whole;
        return layout;
    }
    const double regionWidth = width * pixelsPerUnit;
    const double regionHeight = height * pixelsPerUnit;
    // Region and sheet share their centre, so an oversized region loses the same on both sides:
    // 500 mm on a sheet 420 mm wide is cut by 40 mm left and right.
    layout.shown = QRectF(whole.center().x() - regionWidth / 2,
                          whole.center().y() - regionHeight / 2, regionWidth, regionHeight)
                       .intersected(whole);
    return layout;
}

// Size on paper is inversely proportional to N, so the side that overshoots most decides. A region
// 500 mm wide at 1:500 on a 420 mm sheet needs about 1:595.24, if its height asks for no more.
double smallestFittingScale(const PlotLayout& layout, double scale, const Sheet& sheet) {
    return scale * std::max(layout.widthMillimetres / sheet.widthMillimetres(),
                            layout.heightMillimetres / sheet.heightMillimetres());
}

std::optional<QString> writePlot(const AcDbDatabase& database, const PlotLayout& layout,
                                 const Sheet& sheet, PlotFormat format, const QString& path,
                                 const QString& title) {
    // The whole file is built in memory first, so a plot that fails while painting never reaches
    // the target path.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const bool written =
        buffer.open(QIODevice::WriteOnly) &&
        (format == PlotFormat::pdf ? writePdf(buffer, database, layout, sheet, title)
                                   : writeSvg(buffer, database, layout, title));
    if (!written) {
        return QStringLiteral("the plot could not be painted");
    }
    // Saved as every file of the system is saved (links followed, special files refused).
    std::string error;
    // The length is passed explicitly because a PDF is binary and may contain zero bytes.
    if (!platform::files::replaceFile(
            path.toStdString(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0644,
            error)) {
        return QString::fromStdString(error);
    }
    return std::nullopt;
}

} // namespace gui
