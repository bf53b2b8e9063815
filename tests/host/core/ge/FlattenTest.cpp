// Flattening: every chord within the chordal tolerance of the curve, every vertex on it.
#include "host/core/ge/Flatten.h"

#include "PointCheck.h"
#include "host/core/ge/BulgeArc2d.h"
#include "host/core/ge/SplineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using getest::offSegment;
using getest::Points;

// Checks polylines against dense samples of the same curve, in both directions. Samples must lie
// near the polyline, which bounds the chord error, and the polyline's vertices must lie near the
// samples, which rules out points off the curve. densely makes the samples from the curve's own
// evaluation, and check runs the comparison for one case and one tolerance. Two further tests fix
// the number of points on a circle and the treatment of repeated vertices and invalid curves.
constexpr double kPi = std::numbers::pi;

// The curve densely sampled by its own evaluation.
template <class Eval>
Points densely(double a, double b, int n, Eval&& eval) {
    Points out;
    // n steps give n + 1 points, with both ends included.
    for (int i = 0; i <= n; ++i) {
        out.push_back(eval(a + (b - a) * i / n));
    }
    return out;
}

double offPolyline(const Points& poly, const AcGePoint3d& p) {
    // Stays infinite for fewer than two points, so an upper bound on the result fails instead of
    // passing by default.
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        best = std::min(best, offSegment({poly[i], poly[i + 1]}, p));
    }
    return best;
}

struct FlattenCase {
    std::string name;
    // Hides the curve's type, so that arcs, splines and chains fit in one table.
    std::function<void(double, Points&)> flatten;
    Points dense;
    AcGePoint3d start;
    AcGePoint3d end;
};

void check(const FlattenCase& c, double tol) {
    Points poly;
    c.flatten(tol, poly);
    const std::string what = c.name + ", tolerance " + std::to_string(tol);
    // Guards front and back below. It leaves only this function, so the caller goes on with the
    // next tolerance.
    ASSERT_GE(poly.size(), 2u) << what;
    EXPECT_LE(poly.front().distanceTo(c.start), 1e-9) << what;
    EXPECT_LE(poly.back().distanceTo(c.end), 1e-9) << what;
    double worst = 0;
    for (const AcGePoint3d& p : c.dense) {
        worst = std::max(worst, offPolyline(poly, p));
    }
    // The relative slack of one millionth absorbs rounding when a chord uses the full tolerance.
    EXPECT_LE(worst, tol * (1 + 1e-6)) << what << ": the curve strays from the chords";
    // Every vertex lies on the curve: within the dense sampling's spacing of a sample.
    double spacing = 0;
    // The widest gap between samples is the resolution of the reverse check. For the arc it is
    // about 5 * 4.363 / 8000 = 0.0027, but the chain's straight sides, 10 long in 200 steps, set
    // it to 0.05.
    for (std::size_t i = 0; i + 1 < c.dense.size(); ++i) {
        spacing = std::max(spacing, c.dense[i].distanceTo(c.dense[i + 1]));
    }
    for (const AcGePoint3d& v : poly) {
        EXPECT_LE(offPolyline(c.dense, v), spacing) << what;
    }
}

TEST(Flatten, EveryChordStaysWithinTheTolerance) {
    const AcGeCircArc3d arc({10, 20, 3}, {0.2, -0.4, 1}, {1, 0, 0}, 5, 0.3, 0.3 + 250 * kPi / 180);
    const AcGeEllipArc3d ellipse({-4, 2, 0}, {4 * std::cos(0.4), 4 * std::sin(0.4), 0}, {0, 0, 1},
                                 0.3, 1.0, 5.5);
    const AcGeNurbCurve3d wavy(
        3, {0, 0, 0, 0, 0.5, 1.5, 1.75, 3, 3, 3, 3},
        {{0, 0, 0}, {10, 12, 0}, {20, -7, 1}, {30, 15, 2}, {40, -8, 0}, {50, 5, 0}, {60, 0, 0}},
        {1, 0.5, 2, 1, 3, 0.7, 1});
    const AcGeNurbCurve3d fitted = ge::splineThroughFitPoints(
        std::vector<AcGePoint3d>{{0, 0, 5}, {7, 2, 5}, {9, 9, 5}, {3, 12, 5}, {-2, 6, 5}});
    // Mixes a counter-clockwise half circle, a clockwise arc and straight sides, and the closing
    // piece leads back to vertex 0.
    const ge::Chain2d chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 0, -0.4, 0}, true,
                            ge::OcsPlane({0.3, -0.2, 1}, 35));
    Points chainDense;
    for (std::size_t i = 0; i < chain.numPieces(); ++i) {
        const ge::Piece2d p = chain.piece(i);
        Points piece;
        // A straight piece has no arc to evaluate, so it is sampled along its chord. Both branches
        // map each sample from the chain's plane to world.
        if (p.bulge == 0) {
            piece = densely(0, 1, 200,
                            [&](double t) { return chain.toWorld(p.from + (p.to - p.from) * t); });
        } else {
            const ge::BulgeArc2d a(p.from, p.to, p.bulge);
            piece = densely(a.startPhi(), a.endPhi(), 4000,
                            [&](double phi) { return chain.toWorld(a.pointAt(phi)); });
        }
        // The joint between two pieces appears twice, which only adds a gap of zero length.
        chainDense.insert(chainDense.end(), piece.begin(), piece.end());
    }
    // The lambdas hold the curves by reference, so those have to outlive the table. The closed
    // chain starts and ends at the same vertex.
    const FlattenCase cases[] = {
        {"arc in a tilted plane", [&](double t, Points& out) { ge::flatten(arc, t, out); },
         densely(arc.startAng(), arc.endAng(), 8000, [&](double a) { return arc.evalPoint(a); }),
         arc.startPoint(), arc.endPoint()},
        {"elliptical arc", [&](double t, Points& out) { ge::flatten(ellipse, t, out); },
         densely(ellipse.startParam(), ellipse.endParam(), 8000,
                 [&](double a) { return ellipse.evalPoint(a); }),
         ellipse.startPoint(), ellipse.endPoint()},
        {"rational cubic", [&](double t, Points& out) { ge::flatten(wavy, t, out); },
         densely(wavy.startParam(), wavy.endParam(), 8000,
                 [&](double u) { return wavy.evalPoint(u); }),
         wavy.startPoint(), wavy.endPoint()},
        {"spline through fit points", [&](double t, Points& out) { ge::flatten(fitted, t, out); },
         densely(fitted.startParam(), fitted.endParam(), 8000,
                 [&](double u) { return fitted.evalPoint(u); }),
         fitted.startPoint(), fitted.endPoint()},
        {"closed chain with bulges in a tilted plane",
         [&](double t, Points& out) { ge::flatten(chain, t, out); }, chainDense,
         chain.toWorld(chain.vertex(0)), chain.toWorld(chain.vertex(0))},
    };
    for (const FlattenCase& c : cases) {
        for (const double tol : {1e-1, 1e-2, 1e-4}) {
            check(c, tol);
        }
    }
}

TEST(Flatten, ArcUsesNoMoreStepsThanItsToleranceNeeds) {
    const AcGeCircArc3d circle({1756784, 5917053, 0}, {0, 0, 1}, 100);
    for (const double tol : {1e-1, 1e-3}) {
        Points out;
        ge::flatten(circle, tol, out);
        // Equal steps of at most 2 acos(1 - tol / r) cover the turn.
        const double needed = std::ceil(2 * kPi / (2 * std::acos(1 - tol / 100)));
        // One more point than steps, 72 in that example, because the start is repeated at the end;
        // the next line wants it bit for bit equal.
        EXPECT_EQ(out.size(), static_cast<std::size_t>(needed) + 1) << tol;
        EXPECT_EQ(out.front(), out.back()) << "closed";
    }
    // A tolerance of zero is raised to the floor instead of asking for endless points.
    Points fine;
    // With a tolerance of 0 the step would be 2 acos(1) = 0, and the count would have no bound.
    ge::flatten(circle, 0.0, fine);
    EXPECT_LT(fine.size(), 80000u);
}

TEST(Flatten, ChainsSkipZeroLengthPiecesAndInvalidCurvesGiveNothing) {
    const ge::Chain3d c({{0, 0, 0}, {1, 0, 1}, {1, 0, 1}, {2, 0, 0}}, false);
    Points out;
    ge::flatten(c, 0.01, out);
    // Four vertices give three points, since the second and third coincide. The tolerance of 0
    // asks for the vertices themselves.
    getest::expectPoints(out, {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}, 0, "3D chain");
    out.clear();
    // A curve without data and a circle of negative radius both write to the same list, which has
    // to stay empty.
    ge::flatten(AcGeNurbCurve3d(), 0.01, out);
    ge::flatten(AcGeCircArc3d({0, 0, 0}, {0, 0, 1}, -1), 0.01, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
