// The C2 cubic spline through fit points: chord-length parameters, Hermite slopes, Bezier form.
#include "host/core/ge/SplineFit.h"

#include <cstddef>
#include <vector>

namespace ge {

namespace {

using Vec = AcGeVector3d;

// Solves a tridiagonal system sub[i] x[i-1] + diag[i] x[i] + sup[i] x[i+1] = rhs[i] by
// elimination without pivoting (the spline systems are diagonally dominant). sub[0] and
// sup[n-1] are not used.
std::vector<Vec> solveTridiagonal(const std::vector<double>& sub, std::vector<double> diag,
                                  const std::vector<double>& sup, std::vector<Vec> rhs) {
    const std::size_t n = diag.size();
    for (std::size_t i = 1; i < n; ++i) {
        const double f = sub[i] / diag[i - 1];
        diag[i] -= f * sup[i - 1];
        rhs[i] = rhs[i] - rhs[i - 1] * f;
    }
    rhs[n - 1] = rhs[n - 1] / diag[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        rhs[i] = (rhs[i] - rhs[i + 1] * sup[i]) / diag[i];
    }
    return rhs;
}

// The same with the corners sub[0] (x[n-1] in row 0) and sup[n-1] (x[0] in row n-1), by
// Sherman-Morrison on the plain system; n >= 3.
std::vector<Vec> solveCyclic(const std::vector<double>& sub, const std::vector<double>& diag,
                             const std::vector<double>& sup, const std::vector<Vec>& rhs) {
    const std::size_t n = diag.size();
    const double alpha = sup[n - 1];
    const double beta = sub[0];
    const double gamma = -diag[0];
    std::vector<double> d = diag;
    d[0] -= gamma;
    d[n - 1] -= alpha * beta / gamma;
    const std::vector<Vec> x = solveTridiagonal(sub, d, sup, rhs);
    std::vector<Vec> u(n);
    u[0] = {gamma, 0.0, 0.0};
    u[n - 1] = {alpha, 0.0, 0.0};
    // z solves the plain system for the correction vector; only its x part is non-zero.
    const std::vector<Vec> z = solveTridiagonal(sub, d, sup, u);
    std::vector<Vec> result(n);
    const double denom = 1.0 + z[0].x + beta * z[n - 1].x / gamma;
    const Vec fact = (x[0] + x[n - 1] * (beta / gamma)) / denom;
    for (std::size_t i = 0; i < n; ++i) {
        result[i] = x[i] - fact * z[i].x;
    }
    return result;
}

std::optional<Vec> direction(const std::optional<AcGeVector3d>& t) {
    if (!t) {
        return std::nullopt;
    }
    const Vec n = t->normal();
    if (n.lengthSqrd() == 0.0) {
        return std::nullopt;
    }
    return n;
}

// Slope at an end from the parabola through that end and its two neighbours (Bessel).
Vec besselSlope(const Vec& d0, const Vec& d1, double h0, double h1) {
    return (d0 * (2.0 * h0 + h1) - d1 * h0) / (h0 + h1);
}

} // namespace

AcGeNurbCurve3d splineThroughFitPoints(std::span<const AcGePoint3d> fitPoints,
                                       const FitSplineOptions& options) {
    std::vector<AcGePoint3d> q;
    q.reserve(fitPoints.size());
    for (const AcGePoint3d& p : fitPoints) {
        if (q.empty() || !q.back().isEqualTo(p)) {
            q.push_back(p);
        }
    }
    bool closed = options.closed;
    if (q.size() >= 2 && q.front().isEqualTo(q.back())) {
        closed = true;
        q.pop_back();
    }
    if (q.size() < 2) {
        return AcGeNurbCurve3d(3, {}, {});
    }
    const std::size_t m = q.size();
    const std::size_t segments = closed ? m : m - 1;
    const AcGePoint3d& base = q.front();
    const auto at = [&](std::size_t i) {
        return q[i % m] - base;
    };

    // Chord lengths and chord slopes, in coordinates relative to the first point.
    std::vector<double> h(segments);
    std::vector<Vec> delta(segments);
    for (std::size_t k = 0; k < segments; ++k) {
        const Vec chord = at(k + 1) - at(k);
        h[k] = chord.length();
        delta[k] = chord / h[k];
    }

    // Slopes D_k at the fit points: C2 continuity at every inner (for a closed curve, every)
    // point: h_k D_{k-1} + 2 (h_{k-1} + h_k) D_k + h_{k-1} D_{k+1} = 3 (h_k d_{k-1} + h_{k-1} d_k).
    std::vector<Vec> slope(m);
    std::vector<double> sub(m, 0.0), diag(m, 1.0), sup(m, 0.0);
    std::vector<Vec> rhs(m);
    for (std::size_t k = closed ? 0 : 1; k < (closed ? m : m - 1); ++k) {
        const std::size_t prev = (k + segments - 1) % segments;
        sub[k] = h[k];
        diag[k] = 2.0 * (h[prev] + h[k]);
        sup[k] = h[prev];
        rhs[k] = (delta[prev] * h[k] + delta[k] * h[prev]) * 3.0;
    }
    if (closed && m == 2) {
        // There and back: by symmetry both slopes vanish.
        slope = {Vec(), Vec()};
    } else if (closed) {
        slope = solveCyclic(sub, diag, sup, rhs);
    } else {
        const auto start = direction(options.startTangent);
        const auto end = direction(options.endTangent);
        rhs[0] = start ? *start : m == 2 ? delta[0] : besselSlope(delta[0], delta[1], h[0], h[1]);
        rhs[m - 1] = end      ? *end
                     : m == 2 ? delta[0]
                              : besselSlope(delta[m - 2], delta[m - 3], h[m - 2], h[m - 3]);
        slope = solveTridiagonal(sub, diag, sup, rhs);
    }

    // Bezier form: per segment Q_k, Q_k + D_k h_k / 3, Q_k+1 - D_k+1 h_k / 3, Q_k+1, the fit
    // points kept bit for bit.
    std::vector<AcGePoint3d> points;
    std::vector<double> knots;
    points.reserve(3 * segments + 1);
    knots.reserve(3 * segments + 5);
    double u = 0.0;
    knots.insert(knots.end(), 4, u);
    points.push_back(q[0]);
    for (std::size_t k = 0; k < segments; ++k) {
        const std::size_t next = (k + 1) % m;
        points.push_back(base + (at(k) + slope[k] * (h[k] / 3.0)));
        points.push_back(base + (at(k + 1) - slope[next] * (h[k] / 3.0)));
        points.push_back(q[next]);
        u += h[k];
        knots.insert(knots.end(), k + 1 < segments ? 3 : 4, u);
    }
    return AcGeNurbCurve3d(3, std::move(knots), std::move(points));
}

} // namespace ge
