// gui::PixelPath: polylines in pixels, thinned to what a screen can show and clipped to it.
#pragma once

#include <QPointF>
#include <QRectF>
#include <cmath>
#include <cstddef>
#include <vector>

namespace gui {

// Collects the pixel points of polylines and keeps what shows:
// - a point less than one pixel (in x and in y) from the last point kept is skipped, except
//   that a polyline always ends at its last point; a polyline that never leaves its first
//   pixel becomes a dot (when the dot lies within the clip rectangle);
// - a segment that lies wholly beyond one side of the clip rectangle is dropped (the polyline
//   breaks there); a segment with an end outside is cut at the rectangle, so every coordinate
//   handed to the painter lies within the rectangle (far-away points, as a deep zoom gives,
//   stay out of the painter's fixed-point arithmetic).
// A non-finite point ends the polyline and is skipped.
//
// Use: moveTo, lineTo..., then the next moveTo or finish; points, starts and dots are what
// is collected (gui::PaintList plays them).
class PixelPath {
public:
    // clip: the screen's rectangle, widened a little so that pens of a few pixels cut outside.
    explicit PixelPath(const QRectF& clip) : clip_(clip) {}

    void moveTo(const QPointF& p);
    // Inline, as it runs once per vertex: most vertices of a dense drawing stay in the pixel of
    // the last point kept. A non-finite p fails the comparisons and takes the general path.
    void lineTo(const QPointF& p) {
        if (open_ && std::abs(p.x() - last_.x()) < 1.0 && std::abs(p.y() - last_.y()) < 1.0) {
            pending_ = p;
            hasPending_ = true;
            return;
        }
        lineToNewPixel(p);
    }
    // Ends the current polyline.
    void finish();

    const QRectF& clip() const { return clip_; }
    const std::vector<QPointF>& points() const { return points_; }
    // Where each polyline begins in points(); a polyline runs to the next start.
    const std::vector<std::size_t>& starts() const { return starts_; }
    const std::vector<QPointF>& dots() const { return dots_; }

private:
    void lineToNewPixel(const QPointF& p);
    // The sides of the clip rectangle that p lies beyond (Cohen-Sutherland), inline: two per
    // new pixel.
    int outcode(const QPointF& p) const {
        return (p.x() < clip_.left() ? 1 : 0) | (p.x() > clip_.right() ? 2 : 0) |
               (p.y() < clip_.top() ? 4 : 0) | (p.y() > clip_.bottom() ? 8 : 0);
    }
    // Appends what the clip rectangle shows of the segment from last_ to p.
    void addSegment(const QPointF& p);
    void startRun(const QPointF& p);

    QRectF clip_;
    std::vector<QPointF> points_;
    std::vector<std::size_t> starts_;
    std::vector<QPointF> dots_;
    QPointF first_;     // the polyline's first point (its dot)
    QPointF last_;      // the last point kept, unclipped
    QPointF pending_;   // the last point skipped since last_
    bool open_ = false; // between moveTo and finish
    bool hasPending_ = false;
    bool movedAway_ = false; // the polyline left its first pixel
    bool runOpen_ = false;   // the last run of points_ may still grow
};

} // namespace gui
