// Axis-aligned boxes in the plane and in space: extents of curves, bounds of index runs.
#pragma once

#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"

#include <algorithm>
#include <limits>

namespace ge {

// A closed axis-aligned rectangle. The default box is empty (min above max) and absorbs the
// first point added; an empty box contains and intersects nothing.
class Box2d {
public:
    AcGePoint2d min{std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    AcGePoint2d max{-std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    constexpr Box2d() = default;
    constexpr Box2d(const AcGePoint2d& a, const AcGePoint2d& b)
        : min(std::min(a.x, b.x), std::min(a.y, b.y)), max(std::max(a.x, b.x), std::max(a.y, b.y)) {
    }

    constexpr bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y); }
    constexpr Box2d& add(const AcGePoint2d& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        return *this;
    }
    constexpr Box2d& add(const Box2d& b) {
        if (!b.isEmpty()) {
            add(b.min);
            add(b.max);
        }
        return *this;
    }
    // Grows every side by d (d >= 0); an empty box stays empty.
    constexpr Box2d& expandBy(double d) {
        if (!isEmpty()) {
            min = {min.x - d, min.y - d};
            max = {max.x + d, max.y + d};
        }
        return *this;
    }
    constexpr bool contains(const AcGePoint2d& p) const {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
    }
    // Closed boxes: touching sides intersect.
    constexpr bool intersects(const Box2d& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y;
    }
    constexpr bool operator==(const Box2d&) const = default;
};

// A closed axis-aligned box in space, with the same rules as Box2d.
class Box3d {
public:
    AcGePoint3d min{std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    AcGePoint3d max{-std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    constexpr Box3d() = default;
    constexpr Box3d(const AcGePoint3d& a, const AcGePoint3d& b)
        : min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
          max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)) {}

    constexpr bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    constexpr Box3d& add(const AcGePoint3d& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        return *this;
    }
    constexpr Box3d& add(const Box3d& b) {
        if (!b.isEmpty()) {
            add(b.min);
            add(b.max);
        }
        return *this;
    }
    constexpr Box3d& expandBy(double d) {
        if (!isEmpty()) {
            min = {min.x - d, min.y - d, min.z - d};
            max = {max.x + d, max.y + d, max.z + d};
        }
        return *this;
    }
    constexpr bool contains(const AcGePoint3d& p) const {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z &&
               p.z <= max.z;
    }
    constexpr bool intersects(const Box3d& b) const {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y &&
               min.z <= b.max.z && b.min.z <= max.z;
    }
    // The plan (x, y) of this box.
    constexpr Box2d plan() const {
        Box2d b;
        if (!isEmpty()) {
            b.add(min.convert2d());
            b.add(max.convert2d());
        }
        return b;
    }
    constexpr bool operator==(const Box3d&) const = default;
};

} // namespace ge
