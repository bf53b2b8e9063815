// Angle reduction shared by arcs and ellipses.
#pragma once

#include <cmath>
#include <numbers>

namespace ge {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// a reduced to [0, 2 pi).
inline double reduceAngle(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r < 0.0) {
        r += kTwoPi;
    }
    return r >= kTwoPi ? 0.0 : r;
}

// The counter-clockwise sweep from start to end in (0, 2 pi]: equal angles, or a difference of
// 2 pi or more, are a full turn.
inline double sweepBetween(double start, double end) {
    const double d = end - start;
    if (d >= kTwoPi) {
        return kTwoPi;
    }
    double s = std::fmod(d, kTwoPi);
    if (s <= 0.0) {
        s += kTwoPi;
    }
    return s;
}

// Whether angle a lies on the sweep that starts at start (both in radians).
inline bool angleOnSweep(double a, double start, double sweep) {
    return sweep >= kTwoPi || reduceAngle(a - start) <= sweep;
}

} // namespace ge
