// AcGeLineSeg3d: evaluation and transforms.
#include "host/core/ge/LineSeg3d.h"

AcGePoint3d AcGeLineSeg3d::evalPoint(double t) const {
    // Adding the rounded difference back to the start can miss the end by a last digit, so t = 1
    // returns the stored end.
    if (t == 1.0) {
        return end_;
    }
    return start_ + (end_ - start_) * t;
}

AcGeLineSeg3d& AcGeLineSeg3d::transformBy(const AcGeMatrix3d& m) {
    start_.transformBy(m);
    end_.transformBy(m);
    return *this;
}
