// AcDbExtents: the axis-aligned box of an entity or a drawing, in world coordinates.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Point3d.h"

// A new AcDbExtents is empty: its minPoint is above its maxPoint (infinities) until a point or
// another box is added.
class AcDbExtents {
public:
    AcDbExtents() = default;
    AcDbExtents(const AcGePoint3d& a, const AcGePoint3d& b) : box_(a, b) {}
    explicit AcDbExtents(const ge::Box3d& box) : box_(box) {}

    const AcGePoint3d& minPoint() const { return box_.min; }
    const AcGePoint3d& maxPoint() const { return box_.max; }
    bool isEmpty() const { return box_.isEmpty(); }
    void set(const AcGePoint3d& a, const AcGePoint3d& b) { box_ = ge::Box3d(a, b); }
    void addPoint(const AcGePoint3d& p) { box_.add(p); }
    void addExt(const AcDbExtents& other) { box_.add(other.box_); }
    const ge::Box3d& box() const { return box_; }

private:
    ge::Box3d box_;
};
