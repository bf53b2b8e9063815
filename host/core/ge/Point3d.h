// AcGePoint3d: a position in space (world or object coordinates).
#pragma once

#include "host/core/ge/Point2d.h"
#include "host/core/ge/Tol.h"
#include "host/core/ge/Vector3d.h"

class AcGePoint3d {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double xv, double yv, double zv) : x(xv), y(yv), z(zv) {}
    // A plan position at height z.
    constexpr AcGePoint3d(const AcGePoint2d& p, double zv) : x(p.x), y(p.y), z(zv) {}

    static const AcGePoint3d kOrigin;

    double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
    // Same point within the fixed equal-point tolerance.
    bool isEqualTo(const AcGePoint3d& p) const { return distanceTo(p) <= AcGeTol::equalPoint; }
    constexpr AcGeVector3d asVector() const { return {x, y, z}; }
    constexpr AcGePoint2d convert2d() const { return {x, y}; }
    // Applies the matrix to this point, in place; returns *this.
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);

    constexpr AcGePoint3d operator+(const AcGeVector3d& v) const {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGePoint3d operator-(const AcGeVector3d& v) const {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGeVector3d operator-(const AcGePoint3d& p) const {
        return {x - p.x, y - p.y, z - p.z};
    }
    AcGePoint3d& operator+=(const AcGeVector3d& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr bool operator==(const AcGePoint3d&) const = default;
};

inline constexpr AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};
