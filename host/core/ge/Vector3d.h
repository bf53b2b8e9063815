// AcGeVector3d: a displacement or a direction in space.
#pragma once

#include <cmath>

class AcGeMatrix3d;

class AcGeVector3d {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double xv, double yv, double zv) : x(xv), y(yv), z(zv) {}

    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    double length() const { return std::sqrt(lengthSqrd()); }
    constexpr double lengthSqrd() const { return x * x + y * y + z * z; }
    constexpr double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr AcGeVector3d crossProduct(const AcGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // The unit vector of this direction; the zero vector stays zero.
    AcGeVector3d normal() const {
        const double len = length();
        return len > 0.0 ? AcGeVector3d(x / len, y / len, z / len) : AcGeVector3d();
    }
    // The unit vector of this direction, but this vector itself when it is one already, to
    // within a few units in the last place: dividing a unit vector by its length again moves
    // its last bits, so a direction read, written and read back would not stay the same. The
    // zero vector stays zero.
    AcGeVector3d unitKeepingUnits() const {
        return std::abs(lengthSqrd() - 1.0) <= 8.0 * 2.220446049250313e-16 ? *this : normal();
    }
    // Applies the linear part of the matrix (a displacement does not translate).
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);

    constexpr AcGeVector3d operator-() const { return {-x, -y, -z}; }
    constexpr AcGeVector3d operator+(const AcGeVector3d& v) const {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGeVector3d operator-(const AcGeVector3d& v) const {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr bool operator==(const AcGeVector3d&) const = default;
};

constexpr AcGeVector3d operator*(double s, const AcGeVector3d& v) {
    return v * s;
}

inline constexpr AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};
