// Douglas-Peucker with an explicit stack of spans.
#include "host/core/ge/Simplify.h"

#include <algorithm>
#include <utility>

namespace ge {

namespace {

// The squared distance of p to the segment from a to b.
double squaredDistance(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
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
        double farthest = -1.0;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = squaredDistance(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest > tol2) {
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
