// Plots of a drawing on paper at a true scale: the sheets, where the plotted region lies on the
// sheet, and the PDF and SVG files, painted by the view's renderer.
#pragma once

#include "host/core/ed/Viewport.h"
#include "host/gui/PngExport.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <string>

class AcDbDatabase;

namespace gui {

// The writers' device pixels per inch: strokes are thinned to a pixel, 0.02 mm of paper.
inline constexpr int kPlotDotsPerInch = 1200;
inline constexpr double kPlotPixelsPerMillimetre = kPlotDotsPerInch / 25.4;

// The ISO 216 sheets, from the smallest.
enum class SheetSize { A4, A3, A2, A1, A0 };

struct Sheet {
    SheetSize size = SheetSize::A3;
    bool landscape = true;

    // As the sheet lies: an upright A4 is 210 mm wide and 297 mm high.
    double widthMillimetres() const;
    double heightMillimetres() const;
    // "A3 landscape".
    std::u16string name() const;
};

enum class PlotFormat { pdf, svg };

// Where a region of the drawing lies on a sheet at a scale 1:N, drawing units taken as metres:
// 1000 / N millimetres of paper to the unit, the region's centre at the sheet's.
struct PlotLayout {
    // The sheet as a screen of device pixels (kPlotDotsPerInch), seen along the view the region
    // was taken from.
    ed::Viewport view;
    // The device pixels that are plotted: the region's, or the whole sheet's.
    QRectF shown;
    // The region's size on paper.
    double widthMillimetres = 0.0;
    double heightMillimetres = 0.0;
    // Whether the region lies within the sheet (a hundredth of a millimetre to spare).
    bool fits = false;
};

// The layout of region (display coordinates of seenAlong, whose direction, twist and target
// the plot keeps) at 1:scale on sheet. clipToRegion: only the region is plotted (a window, or
// the view), else everything the sheet holds (the extents, which hold everything anyway). None
// for a scale that is not a positive finite number or a region that is not finite.
std::optional<PlotLayout> plotLayout(const ed::Viewport& seenAlong, const DisplayBox& region,
                                     double scale, const Sheet& sheet, bool clipToRegion);

// The smallest N at which a region of layout's size fits the sheet at 1:N, when it is plotted
// at 1:scale now.
double smallestFittingScale(const PlotLayout& layout, double scale, const Sheet& sheet);

// Writes the plot of database as layout places it onto sheet: white paper, entities in their
// colours (white prints black), lines as wide as their line weights, texts as text in their
// fonts (a PDF embeds the glyphs it uses; an SVG names the font families). Saved through
// platform::files::AtomicFile, as every file is: a link is followed, a special file refused, and
// a failed write leaves an existing file as it was. title goes into the file's metadata. The
// reason, when it fails.
std::optional<QString> writePlot(const AcDbDatabase& database, const PlotLayout& layout,
                                 const Sheet& sheet, PlotFormat format, const QString& path,
                                 const QString& title);

} // namespace gui
