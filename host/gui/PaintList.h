// gui::PaintList: what an EntityPainter paints, kept in drawing order and played later onto
// painters, as many times as there are bands of the screen to paint.
#pragma once

#include "host/gui/PixelPath.h"
#include "host/gui/TextPlacement.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;

namespace gui {

// Strokes (one PixelPath for all, in spans of one colour), filled polygons and texts, in screen
// pixels. Playing onto a band of rows draws, in order, the pieces of the strokes that meet the
// band, the polygons whose box meets it and every text; the painter clips the rest.
class PaintList {
public:
    // clip: as PixelPath's, the screen widened by the margin that strokes may reach.
    explicit PaintList(const QRectF& clip) : path_(clip) {}

    const QRectF& clip() const { return path_.clip(); }
    // The path that the strokes in color that follow go into.
    PixelPath& strokes(const QColor& color);
    // Ends the strokes collected so far; what play draws.
    void close();
    void fill(const QColor& color, const QPolygonF& polygon);
    void text(const QColor& color, const QTransform& toScreen, const QFont& font,
              const std::vector<PlacedLine>& lines);

    // Draws what meets rows, as far as closed (screen pixels; the painter maps them to its device).
    // Texts are drawn holding textLock when one is given: the fonts of the list are shared by the
    // threads that play it, and Qt resolves a font into its engine on first use. Given a pen,
    // every stroke is drawn with it instead of its own colour (a highlight's dashes).
    void play(QPainter& painter, const QRectF& rows, std::recursive_mutex* textLock,
              const QPen* strokePen = nullptr) const;

private:
    struct Stroke {
        QColor color;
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
    struct Text {
        QColor color;
        QTransform toScreen;
        QFont font;
        std::vector<PlacedLine> lines;
    };
    enum class Kind { stroke, fill, text };
    struct Item {
        Kind kind;
        std::size_t index; // into strokes_, fills_ or texts_
    };

    // Draws the stroke's pieces that meet rows; sets the painter's pen to it first, unless pen
    // (the colour of the pen set last) is its colour already.
    // Draws the pieces of a run of points that meet rows.
    static void playRun(QPainter& painter, const QPointF* points, std::size_t count,
                        const QRectF& rows);
    void playStroke(QPainter& painter, const Stroke& stroke, const QRectF& rows,
                    std::optional<QColor>& pen, const QPen* strokePen) const;

    PixelPath path_;
    std::vector<Item> items_;
    std::vector<Stroke> strokes_;
    std::vector<Fill> fills_;
    std::vector<Text> texts_;
    bool strokeOpen_ = false;
};

} // namespace gui
