// ProfileSheet: the entities of the drawing steps, collected in the run's selection set.
#include "plugin/profile/ProfileSheet.h"

#include "plugin/profile/DrawProfile.h"

#include <vector>

// The origin is added here, and in placed() for the line entities, so drawing steps use
// coordinates local to their row.
void ProfileSheet::text(double x, double y, std::u16string_view text, double height,
                        AcDb::TextHorzMode horizontal, AcDb::TextVertMode vertical) {
    const AcGePoint3d position(x + origin_.x, y + origin_.y, 0.0);
    collect(profile_.AddText(position, text, height, horizontal, vertical, kProfileLayer));
}

void ProfileSheet::polyline(std::span<const AcGePoint2d> points, double width) {
    const std::vector<AcGePoint2d> vertices = placed(points);
    collect(profile_.AddPolyline(vertices, width, kProfileLayer));
}

void ProfileSheet::spline(std::span<const AcGePoint2d> points) {
    const std::vector<AcGePoint2d> fitPoints = placed(points);
    collect(profile_.AddSpline(fitPoints, kProfileLayer));
}

// Returns shifted copies in the same order and leaves the caller's points alone; an empty list
// stays empty.
std::vector<AcGePoint2d> ProfileSheet::placed(std::span<const AcGePoint2d> points) const {
    std::vector<AcGePoint2d> result;
    result.reserve(points.size());
    for (const AcGePoint2d& point : points) {
        result.push_back(point + origin_);
    }
    return result;
}

// Membership in the set is what lets GenerateProfile drag, move or erase an entity, so each one
// made here passes through this call. An id that yields no entity name is skipped.
void ProfileSheet::collect(AcDbObjectId id) {
    ads_name entity;
    if (acdbGetAdsName(entity, id) == Acad::eOk) {
        acedSSAdd(&entity, &set_, set_);
    }
}
