// ProfileSheet: where the drawing steps put their entities: created by CDrawProfile's entity
// operations on layer DURA and collected in the run's selection set, relative to an origin.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/api/ge.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

class CDrawProfile;

// Borrows the drawing and the selection set, which the run owns and frees. An entity that the
// host refuses is left out; nothing else is reported.
class ProfileSheet {
public:
    ProfileSheet(CDrawProfile& profile, const ads_name& set) : profile_(profile), set_(set) {}

    // The point that the coordinates of the following calls are relative to.
    void setOrigin(double x0, double y0) { origin_ = AcGeVector2d(x0, y0); }

    void text(double x, double y, std::u16string_view text, double height,
              AcDb::TextHorzMode horizontal, AcDb::TextVertMode vertical);
    void polyline(std::initializer_list<AcGePoint2d> points, double width = 0.0) {
        polyline(std::span<const AcGePoint2d>(points.begin(), points.size()), width);
    }
    void polyline(std::span<const AcGePoint2d> points, double width = 0.0);
    void spline(std::span<const AcGePoint2d> points);

private:
    std::vector<AcGePoint2d> placed(std::span<const AcGePoint2d> points) const;
    void collect(AcDbObjectId id);

    CDrawProfile& profile_;
    ads_name set_;
    AcGeVector2d origin_;
};
