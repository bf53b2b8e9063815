// CDrawProfile::DrawProfileLine and DrawPointLabels: the ground line through the drawable points
// and the notes of annotated points above it.
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/profile/ProfileSheet.h"

#include <vector>

void CDrawProfile::DrawProfileLine(ProfileSheet& sheet, const ProfileLayout& layout,
                                   const CDocData& data) {
    // Turning points never bend the line: their elevation is 0 by construction.
    std::vector<AcGePoint2d> vertices;
    vertices.reserve(data.vecData.size());
    const auto addVertex = [&](const CDataStruct& point) {
        if (IsDrawablePoint(point)) {
            vertices.emplace_back(layout.X(point.dDist), layout.Y(point.dHigh));
        }
    };
    if (data.bReverse == 1) {
        for (auto point = data.vecData.rbegin(); point != data.vecData.rend(); ++point) {
            addVertex(*point);
        }
    } else {
        for (const CDataStruct& point : data.vecData) {
            addVertex(point);
        }
    }
    if (data.bLineType == 1) {
        sheet.spline(vertices);
    } else {
        sheet.polyline(vertices);
    }
}

void CDrawProfile::DrawPointLabels(ProfileSheet& sheet, const ProfileLayout& layout,
                                   const CDocData& data) {
    if (data.vecData.size() < 2) {
        return;
    }
    // List order whatever the direction; removed points keep their labels (bDelete is not
    // consulted), start, end and turning points never get one.
    for (const CDataStruct& point : data.vecData) {
        if (point.strNote.empty() || (point.nType != kContour && point.nType != kAdded)) {
            continue;
        }
        const double x = layout.X(point.dDist);
        const double y = layout.Y(point.dHigh);
        sheet.polyline({{x, y + 2.0}, {x, y + 7.0}});
        sheet.text(x, y + 7.0, point.strNote, 2.5, AcDb::kTextCenter, AcDb::kTextBottom);
    }
}
