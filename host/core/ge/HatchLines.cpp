// Scan lines of a pattern family across the polygons' edges, paired by parity, then dashed.
#include "host/core/ge/HatchLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ge {
namespace {

// The lines' own frame: u along them, v across, from the base.
struct Frame {
    AcGePoint2d base;
    AcGeVector2d along;
    AcGeVector2d across;

    // Along and across are perpendicular unit vectors, so u and v are true lengths and at()
    // inverts the pair.
    double u(const AcGePoint2d& p) const { return (p - base).dotProduct(along); }
    double v(const AcGePoint2d& p) const { return (p - base).dotProduct(across); }
    AcGePoint2d at(double u, double v) const { return base + along * u + across * v; }
};

// The lines k whose v = k * spacing lies in [low, high).
void lineRange(double low, double high, double spacing, double& first, double& last) {
    first = std::ceil(low / spacing);
    last = std::ceil(high / spacing) - 1.0;
}

// Appends the dashes of one inside piece [u1, u2] of line v, whose pattern starts at origin.
// False when the budget runs out.
bool dashPiece(const Frame& frame, double v, double u1, double u2, double origin,
               const std::vector<double>& dashes, double period, std::size_t budget,
               std::size_t made, std::vector<HatchStroke>& out) {
    // Steps back to the last start of the pattern at or before u1. With origin 0, period 3 and u1
    // = 7 it starts at 6, so a dash of length 2 covers 6 to 8 and is clipped to 7 to 8. The caller
    // must pass a period above zero, or the loop below would not advance.
    double at = origin + std::floor((u1 - origin) / period) * period;
    std::size_t i = 0;
    while (at <= u2) {
        const double length = dashes[i];
        const double end = at + std::abs(length);
        if (length > 0.0 && end >= u1) {
            const double from = std::max(at, u1);
            const double to = std::min(end, u2);
            if (from <= to) {
                // Here made is a copy of the caller's count; the caller adds the strokes of this
                // piece from the growth of out.
                if (++made > budget) {
                    return false;
                }
                out.push_back({frame.at(from, v), frame.at(to, v)});
            }
        } else if (length == 0.0 && at >= u1) {
            if (++made > budget) {
                return false;
            }
            out.push_back({frame.at(at, v), frame.at(at, v)});
        }
        at = end;
        i = (i + 1) % dashes.size();
    }
    return true;
}

} // namespace

bool hatchLines(const std::vector<std::vector<AcGePoint2d>>& polygons, const PatternLine& line,
                const Box2d& window, std::size_t maxStrokes, std::vector<HatchStroke>& out) {
    Frame frame{line.base, AcGeVector2d(std::cos(line.angle), std::sin(line.angle)), {}};
    frame.across = frame.along.perpVector();
    AcGeVector2d offset = line.offset;
    double spacing = offset.dotProduct(frame.across);
    // The family runs over every integer k, so the reversed offset describes the same lines.
    // lineRange needs a positive spacing.
    if (spacing < 0.0) {
        offset = -offset;
        spacing = -spacing;
    }
    const double shift = offset.dotProduct(frame.along);
    // The negated comparison also rejects a NaN spacing.
    if (!(spacing > 0.0) || !std::isfinite(spacing) || !std::isfinite(shift) ||
        !std::isfinite(line.angle) || !std::isfinite(line.base.x) || !std::isfinite(line.base.y)) {
        return false;
    }
    double period = 0.0;
    bool draws = line.dashes.empty();
    for (const double dash : line.dashes) {
        if (!std::isfinite(dash)) {
            return false;
        }
        period += std::abs(dash);
        draws = draws || dash >= 0.0;
    }
    if (!draws) {
        return true; // gaps only
    }
    // A pattern of dots alone has period zero and is drawn as whole lines, since dashPiece divides
    // by the period.
    const bool dashed = !line.dashes.empty() && period > 0.0;

    // The lines that the polygons span, within the window's.
    double low = std::numeric_limits<double>::infinity();
    // With no vertices low stays above high, the range is empty, and the function returns true
    // with nothing appended.
    double high = -low;
    for (const std::vector<AcGePoint2d>& polygon : polygons) {
        for (const AcGePoint2d& p : polygon) {
            low = std::min(low, frame.v(p));
            high = std::max(high, frame.v(p));
        }
    }
    double first = 0.0;
    double last = -1.0;
    lineRange(low, high, spacing, first, last);
    if (!window.isEmpty()) {
        double windowLow = std::numeric_limits<double>::infinity();
        double windowHigh = -windowLow;
        // The frame may be turned against the window, so any of the four corners can be the
        // extreme one.
        for (const AcGePoint2d& corner :
             {window.min, window.max, AcGePoint2d(window.min.x, window.max.y),
              AcGePoint2d(window.max.x, window.min.y)}) {
            windowLow = std::min(windowLow, frame.v(corner));
            windowHigh = std::max(windowHigh, frame.v(corner));
        }
        first = std::max(first, std::floor(windowLow / spacing));
        last = std::min(last, std::ceil(windowHigh / spacing));
    }
    if (!(last >= first)) {
        return true;
    }
    // Tested on the line count before the cast and the allocation, so a tiny spacing across a
    // large polygon cannot ask for huge memory.
    if (last - first + 1.0 > static_cast<double>(maxStrokes)) {
        return false;
    }
    const auto lines = static_cast<std::size_t>(last - first + 1.0);

    // Where each line crosses the edges, by line.
    std::vector<std::vector<double>> crossings(lines);
    for (const std::vector<AcGePoint2d>& polygon : polygons) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n && n >= 2; ++i) {
            const AcGePoint2d& a = polygon[i];
            const AcGePoint2d& b = polygon[(i + 1) % n];
            const double va = frame.v(a);
            const double vb = frame.v(b);
            // An edge parallel to the lines has no single crossing and would divide by zero below;
            // its neighbours' crossings settle the parity.
            if (va == vb) {
                continue;
            }
            double k0 = 0.0;
            double k1 = 0.0;
            // The edge's lower end counts and its upper end does not. Where edges from v = 0 to 5
            // and from 5 to 10 meet, the line at v = 5 gets one crossing, from the second.
            lineRange(std::min(va, vb), std::max(va, vb), spacing, k0, k1);
            // Clamping to first and last keeps the index k - first inside crossings.
            k0 = std::max(k0, first);
            k1 = std::min(k1, last);
            const double ua = frame.u(a);
            const double ub = frame.u(b);
            for (double k = k0; k <= k1; k += 1.0) {
                const double t = (k * spacing - va) / (vb - va);
                crossings[static_cast<std::size_t>(k - first)].push_back(ua + t * (ub - ua));
            }
        }
    }

    // Failure cuts out back to this size, which keeps what the caller had already stored.
    const std::size_t start = out.size();
    std::size_t made = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        std::vector<double>& us = crossings[i];
        std::sort(us.begin(), us.end());
        const double k = first + static_cast<double>(i);
        const double v = k * spacing;
        // Sorted crossings at 0, 3, 7 and 10 give the pieces 0 to 3 and 7 to 10, leaving the hole
        // between. This works across polygons because crossings are gathered by line.
        for (std::size_t j = 0; j + 1 < us.size(); j += 2) {
            if (!(us[j + 1] > us[j])) {
                continue; // a line that only touches a corner
            }
            if (!dashed) {
                if (++made > maxStrokes) {
                    out.resize(start);
                    return false;
                }
                out.push_back({frame.at(us[j], v), frame.at(us[j + 1], v)});
                continue;
            }
            const std::size_t before = out.size();
            // k * shift is where this line's own pattern starts, so dashes keep their phase across
            // holes and separate polygons.
            if (!dashPiece(frame, v, us[j], us[j + 1], k * shift, line.dashes, period, maxStrokes,
                           made, out)) {
                out.resize(start);
                return false;
            }
            made += out.size() - before;
        }
    }
    return true;
}

} // namespace ge
