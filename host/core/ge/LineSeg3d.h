// AcGeLineSeg3d: a bounded straight segment in space.
#pragma once

#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"

// The segment from startPoint() to endPoint(), parameter t in [0, 1]. A segment whose ends are
// within AcGeTol::equalPoint of each other is degenerate: it stands for its start point.
class AcGeLineSeg3d {
public:
    constexpr AcGeLineSeg3d() = default;
    constexpr AcGeLineSeg3d(const AcGePoint3d& start, const AcGePoint3d& end)
        : start_(start), end_(end) {}

    const AcGePoint3d& startPoint() const { return start_; }
    const AcGePoint3d& endPoint() const { return end_; }
    void set(const AcGePoint3d& start, const AcGePoint3d& end) {
        start_ = start;
        end_ = end;
    }
    // endPoint() - startPoint().
    AcGeVector3d direction() const { return end_ - start_; }
    double length() const { return start_.distanceTo(end_); }
    bool isDegenerate() const { return length() <= AcGeTol::equalPoint; }
    // start + t (end - start); exact at t = 0 and t = 1.
    AcGePoint3d evalPoint(double t) const;
    // The same points walked from end to start.
    AcGeLineSeg3d reversed() const { return {end_, start_}; }
    // Exact: the box of the two ends.
    ge::Box3d extents() const { return {start_, end_}; }
    AcGeLineSeg3d& transformBy(const AcGeMatrix3d& m);

    constexpr bool operator==(const AcGeLineSeg3d&) const = default;

private:
    AcGePoint3d start_;
    AcGePoint3d end_;
};
