// AcGeVector2d: a displacement in a plane.
#pragma once

#include <cmath>

class AcGeVector2d {
public:
    double x = 0.0;
    double y = 0.0;

    constexpr AcGeVector2d() = default;
    constexpr AcGeVector2d(double xv, double yv) : x(xv), y(yv) {}

    static const AcGeVector2d kXAxis;
    static const AcGeVector2d kYAxis;

    double length() const { return std::hypot(x, y); }
    constexpr double lengthSqrd() const { return x * x + y * y; }
    constexpr double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    // z of the 3D cross product: positive when v lies counter-clockwise of this.
    constexpr double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }
    // This turned a quarter turn counter-clockwise.
    constexpr AcGeVector2d perpVector() const { return {-y, x}; }
    // The unit vector of this direction; the zero vector stays zero.
    AcGeVector2d normal() const {
        const double len = length();
        return len > 0.0 ? AcGeVector2d(x / len, y / len) : AcGeVector2d();
    }

    constexpr AcGeVector2d operator-() const { return {-x, -y}; }
    constexpr AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    constexpr AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
    constexpr bool operator==(const AcGeVector2d&) const = default;
};

constexpr AcGeVector2d operator*(double s, const AcGeVector2d& v) {
    return v * s;
}

inline constexpr AcGeVector2d AcGeVector2d::kXAxis{1.0, 0.0};
inline constexpr AcGeVector2d AcGeVector2d::kYAxis{0.0, 1.0};
