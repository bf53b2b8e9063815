// AcGePoint2d: a position in a plane (a polyline's plane coordinates, a plan position).
#pragma once

#include "host/core/ge/Tol.h"
#include "host/core/ge/Vector2d.h"

// A plane position whose arithmetic keeps points and vectors apart: subtracting two points gives a
// vector, and adding a vector to a point gives a point. Comparison comes in two forms, by distance
// within a tolerance and by exact coordinates.
class AcGePoint2d {
public:
    double x = 0.0;
    double y = 0.0;

    constexpr AcGePoint2d() = default;
    constexpr AcGePoint2d(double xv, double yv) : x(xv), y(yv) {}

    static const AcGePoint2d kOrigin;

    double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
    // Same point within the fixed equal-point tolerance.
    bool isEqualTo(const AcGePoint2d& p) const { return distanceTo(p) <= AcGeTol::equalPoint; }
    constexpr AcGeVector2d asVector() const { return {x, y}; }

    constexpr AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    // Exact comparison, coordinate by coordinate; points that differ only by rounding need
    // isEqualTo().
    constexpr bool operator==(const AcGePoint2d&) const = default;
};

// Defined outside the class because the type is incomplete inside its own body.
inline constexpr AcGePoint2d AcGePoint2d::kOrigin{0.0, 0.0};
