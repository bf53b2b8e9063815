// Thinning and clipping of pixel polylines (Cohen-Sutherland codes, Liang-Barsky cuts).
#include "host/gui/PixelPath.h"

#include <cmath>

namespace gui {
namespace {

// Turns each polyline into runs of points inside the clip rectangle, or into a single dot. A
// vertex a pixel or more from the last point kept arrives through lineToNewPixel, and addSegment
// stores the visible part of the segment from last_ to it. last_ stays unclipped, so the next
// segment keeps its true direction. finish must follow the last polyline, since it alone writes
// the pending end point or the dot.
bool isFinite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool cut(const QRectF& r, QPointF& a, QPointF& b) {
    // Points on the segment are a + t * (b - a). With x clipped to 0..100, a segment from x = -50
    // to 50 gives t = 0.5 at the left side and 1.5 at the right, so t0 = 0.5, t1 = 1 and the cut
    // starts at x = 0.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no t to divide for, and the segment is out if its start
        // is.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    // Kept because a is overwritten before b is computed from it.
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

} // namespace

void PixelPath::moveTo(const QPointF& p) {
    // Writes out the polyline before, whose state is reset below.
    finish();
    if (!isFinite(p)) {
        return;
    }
    open_ = true;
    first_ = last_ = p;
    hasPending_ = false;
    movedAway_ = false;
    runOpen_ = false;
}

void PixelPath::lineToNewPixel(const QPointF& p) {
    // After a non-finite point the next finite one begins a new polyline.
    if (!open_) {
        moveTo(p);
        return;
    }
    if (!isFinite(p)) {
        finish();
        return;
    }
    addSegment(p);
    last_ = p;
    hasPending_ = false;
    // Set even when the clip dropped the segment, so that finish leaves no dot for it.
    movedAway_ = true;
}

void PixelPath::finish() {
    if (!open_) {
        return;
    }
    if (!movedAway_) {
        if (outcode(first_) == 0) {
            dots_.push_back(first_);
        }
    } else if (hasPending_) {
        addSegment(pending_);
    }
    open_ = false;
    runOpen_ = false;
}

void PixelPath::startRun(const QPointF& p) {
    starts_.push_back(points_.size());
    points_.push_back(p);
    runOpen_ = true;
}

void PixelPath::addSegment(const QPointF& p) {
    const int codeA = outcode(last_);
    const int codeB = outcode(p);
    if ((codeA & codeB) != 0) {
        runOpen_ = false;
        return;
    }
    if (codeA == 0 && codeB == 0) {
        if (!runOpen_) {
            startRun(last_);
        }
        points_.push_back(p);
        return;
    }
    QPointF a = last_;
    QPointF b = p;
    if (!cut(clip_, a, b)) {
        runOpen_ = false;
        return;
    }
    // A run ends inside the rectangle, so a segment that starts outside starts a new one.
    if (!runOpen_ || codeA != 0) {
        startRun(a);
    }
    points_.push_back(b);
    // The path left the rectangle at b; the next piece to show needs its own run.
    if (codeB != 0) {
        runOpen_ = false;
    }
}

} // namespace gui
