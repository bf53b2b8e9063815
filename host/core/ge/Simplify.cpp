// Douglas-Peucker with an explicit stack of spans.
#include "host/core/ge/Simplify.h"

#include <algorithm>
#include <utility>

namespace ge {

namespace {

// The farthest of points (first, last) from the segment between points first and last (first
// when there is none between), and whether it lies farther than the squared tolerance. The
// squared distances are ranked times the segment's squared length, without a division for each
// point; a segment of no length ranks them as they are.
std::size_t farthestFromChord(std::span<const AcGePoint2d> points, std::size_t first,
                              std::size_t last, double tol2, bool& beyond) {
    const AcGePoint2d a = points[first];
    const AcGePoint2d b = points[last];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double scale = len2 > 0.0 ? len2 : 1.0;
    std::size_t at = first;
    double farthest = -1.0;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double wx = points[i].x - a.x;
        const double wy = points[i].y - a.y;
        const double along = wx * dx + wy * dy;
        double scaled = 0.0;
        if (along <= 0.0) {
            scaled = (wx * wx + wy * wy) * scale; // nearest the start
        } else if (along >= len2) {
            const double vx = points[i].x - b.x;
            const double vy = points[i].y - b.y;
            scaled = (vx * vx + vy * vy) * scale; // nearest the end
        } else {
            const double across = wx * dy - wy * dx;
            scaled = across * across;
        }
        if (scaled > farthest) {
            farthest = scaled;
            at = i;
        }
    }
    beyond = farthest > tol2 * scale;
    return at;
}

} // namespace

void simplify(std::span<const AcGePoint2d> points, double tol, std::vector<std::size_t>& kept) {
    const std::size_t n = points.size();
    if (n <= 2) {
        for (std::size_t i = 0; i < n; ++i) {
            kept.push_back(i);
        }
        return;
    }
    const double tol2 = tol * tol;
    std::vector<bool> keep(n, false);
    keep[0] = true;
    keep[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        bool beyond = false;
        const std::size_t at = farthestFromChord(points, first, last, tol2, beyond);
        if (beyond) {
            keep[at] = true;
            spans.emplace_back(first, at);
            spans.emplace_back(at, last);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (keep[i]) {
            kept.push_back(i);
        }
    }
}

} // namespace ge
