// gui::PaintList: what an EntityPainter paints, kept in drawing order and played later onto
// painters, as many times as there are bands of the screen to paint.
#pragma once

#include "host/gui/PixelLines.h"
#include "host/gui/PixelPath.h"
#include "host/gui/TextPlacement.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace gui {

// How what is recorded is inked. On the screen (the default) every line is one pixel thin
// whatever its weight; on paper a line is as wide as its weight, in millimetres of the sheet,
// and white, the colour that stands out on the screen's dark background, prints black.
struct Ink {
    double pixelsPerMillimetre = 0.0; // the sheet's; 0: lines are one pixel thin
    bool onPaper = false;

    // The pen's width in pixels of a line weight in hundredths of a millimetre (0: the thinnest
    // line the device draws).
    double penWidth(int lineWeight) const { return pixelsPerMillimetre * lineWeight / 100.0; }
    QColor color(const QColor& color) const;
};

// Strokes (one PixelPath for all, in spans of one colour), filled polygons and areas, and texts,
// in screen pixels. Playing onto a band of rows draws, in order, the pieces of the strokes that
// meet the band, the polygons and areas whose box meets it and every text; the painter clips
// the rest.
class PaintList {
public:
    // clip: as PixelPath's, the screen widened by the margin that strokes may reach.
    explicit PaintList(const QRectF& clip, const Ink& ink = {}) : path_(clip), ink_(ink) {}

    const QRectF& clip() const { return path_.clip(); }
    const Ink& ink() const { return ink_; }
    // The path that the strokes in color and of lineWeight (hundredths of a millimetre) that
    // follow go into.
    PixelPath& strokes(const QColor& color, int lineWeight = 0);
    // Ends the strokes collected so far; what play draws.
    void close();
    void fill(const QColor& color, const QPolygonF& polygon);
    // An area of several polygons filled by the even-odd rule (islands are holes), each cut to
    // the clip rectangle first.
    void area(const QColor& color, const std::vector<QPolygonF>& polygons);
    void text(const QColor& color, const QTransform& toScreen, const QFont& font,
              const std::vector<PlacedLine>& lines);

    // Draws what meets rows, as far as closed (screen pixels; the painter maps them to its device).
    // Texts and fills are drawn holding textLock when one is given: the fonts of the list are
    // shared by the threads that play it, and Qt resolves a font into its engine on first use;
    // fills drawn by several bands' painters at once now and then left a band unfilled. Given a
    // pen, every stroke is drawn with it instead of its own colour (a highlight's dashes).
    void play(QPainter& painter, const QRectF& rows, std::recursive_mutex* textLock,
              const QPen* strokePen = nullptr) const;

private:
    struct Pen {
        QColor color;
        double width = 0.0; // pixels; 0: one pixel (a cosmetic pen)

        bool operator==(const Pen&) const = default;
    };
    struct Stroke {
        Pen pen;
        std::size_t firstRun = 0;
        std::size_t endRun = 0;
        std::size_t firstDot = 0;
        std::size_t endDot = 0;
        double top = 0.0; // the rows that its points span
        double bottom = -1.0;
    };
    struct Fill {
        QColor color;
        QPolygonF polygon;
    };
    struct Area {
        QColor color;
        QPainterPath path;
        QRectF bounds;
    };
    struct Text {
        QColor color;
        QTransform toScreen;
        QFont font;
        std::vector<PlacedLine> lines;
    };
    enum class Kind { stroke, fill, area, text };
    struct Item {
        Kind kind;
        std::size_t index; // into strokes_, fills_, areas_ or texts_
    };

    // Draws the pieces of a run of points that meet rows (pieceRows: the rows that each piece
    // spans): set pixel by pixel in color (in dashes when given) when pixels are given, else
    // through the painter.
    static void playRun(QPainter& painter, const QPointF* points, std::size_t count,
                        const std::pair<double, double>* pieceRows, const QRectF& rows,
                        const PixelLines* pixels, QRgb color, const PixelLines::Dashes* dashes);
    // Draws the stroke's pieces that meet rows; sets the painter's pen to it first, unless pen
    // (the pen set last) is its pen already.
    void playStroke(QPainter& painter, const Stroke& stroke, const QRectF& rows,
                    std::optional<Pen>& pen, const QPen* strokePen, const PixelLines* pixels) const;

    PixelPath path_;
    // The top and bottom rows of each piece of the closed strokes' runs (see playRun), and
    // where each run's pieces begin in them (one per run of path_).
    std::vector<std::pair<double, double>> pieceRows_;
    std::vector<std::size_t> runPieces_;
    Ink ink_;
    std::vector<Item> items_;
    std::vector<Stroke> strokes_;
    std::vector<Fill> fills_;
    std::vector<Area> areas_;
    std::vector<Text> texts_;
    bool strokeOpen_ = false;
};

} // namespace gui
