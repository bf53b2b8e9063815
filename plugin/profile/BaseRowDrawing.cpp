// CDrawProfile's base rows below the frame: the distance scale, the spacing and elevation rows
// and the bearing row. Each row group is a box with a header cell left of the frame's axis;
// its coordinates are relative to the group's top edge.
#include "host/api/ed.h"
#include "plugin/numbers/NumberText.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/ProfileSheet.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double kHeaderHeight = 3.4;
constexpr double kTextHeight = 2.5;

// The box from x = -25 to W + 11.5 and h high below the top edge, and the header separator.
void drawRowBox(ProfileSheet& sheet, const ProfileLayout& layout, double h) {
    const double right = layout.W + 11.5;
    sheet.polyline({{-25.0, 0.0}, {right, 0.0}, {right, -h}, {-25.0, -h}, {-25.0, 0.0}});
    sheet.polyline({{0.0, 0.0}, {0.0, -h}});
}

void centredText(ProfileSheet& sheet, double x, double y, std::u16string_view text, double height) {
    sheet.text(x, y, text, height, AcDb::kTextCenter, AcDb::kTextVertMid);
}

// The point that forms the first column: the first of the list, or the last when reversed.
const CDataStruct& firstColumnPoint(const CDocData& data) {
    return data.bReverse == 1 ? data.vecData.back() : data.vecData.front();
}

// Visits the points after the first column's, in the drawing's direction.
template <class Visit>
void forEachFurtherPoint(const CDocData& data, Visit visit) {
    const std::size_t n = data.vecData.size();
    if (data.bReverse == 1) {
        for (std::size_t i = n - 1; i-- > 0;) {
            visit(data.vecData[i]);
        }
    } else {
        for (std::size_t i = 1; i < n; ++i) {
            visit(data.vecData[i]);
        }
    }
}

// Marked, and neither hidden by the filter, a turning point nor removed.
bool isTabledPoint(const CDataStruct& point) {
    return point.bMark == 1 && point.nType != kFiltered && point.nType != kTurning &&
           point.bDelete != 1;
}

// A turning point or an end point that is not removed.
bool isBearingVertex(const CDataStruct& point) {
    return (point.nType == kTurning || point.nType == kEndpoint) && point.bDelete != 1;
}

// The azimuth from one point to another in degrees, clockwise from north, as the drawing has
// always computed it: with 3.14159 for pi, so that due north reads 360.0, not 0.0.
std::u16string bearingText(const AcGePoint3d& from, const AcGePoint3d& to) {
    const double angle = acutAngle(from, to);
    return FormatBearing(std::fmod(450.0 - angle * 180.0 / 3.14159, 360.0));
}

} // namespace

void CDrawProfile::DrawDistanceRow(ProfileSheet& sheet, const ProfileLayout& layout,
                                   const CDocData&) {
    drawRowBox(sheet, layout, 8.0);
    centredText(sheet, -12.5, -4.0, u"距离(m)", kHeaderHeight);
    sheet.polyline({{5.0, 0.0}, {5.0, -2.0}});
    centredText(sheet, 5.0, -4.0, u"0", kTextHeight);

    // Labels at every second interval, counted from 0 at the first column in either direction;
    // the minor tick before each labelled one; none after the last.
    const double s = layout.tx * layout.kx;
    double a = 2.0 * s;
    int j = 2;
    while (a <= layout.W) {
        sheet.polyline({{5.0 + a, 0.0}, {5.0 + a, -2.0}});
        sheet.polyline({{5.0 + a - s, 0.0}, {5.0 + a - s, -1.0}});
        centredText(sheet, 5.0 + a, -4.0, FormatNumber(j * layout.tx), kTextHeight);
        a += 2.0 * s;
        j += 2;
    }
}

void CDrawProfile::DrawSpacingAndElevationRows(ProfileSheet& sheet, const ProfileLayout& layout,
                                               const CDocData& data) {
    drawRowBox(sheet, layout, 16.0);
    sheet.polyline({{-25.0, -8.0}, {layout.W + 11.5, -8.0}});
    centredText(sheet, -12.5, -4.0, u"间距(m)", kHeaderHeight);
    centredText(sheet, -12.5, -12.0, u"标高(m)", kHeaderHeight);

    // The first column is drawn whatever its flags; the others are the tabled points, each
    // spacing measured from the last column drawn.
    const CDataStruct* last = &firstColumnPoint(data);
    sheet.polyline({{5.0, 0.0}, {5.0, -8.0}});
    centredText(sheet, 5.0, -12.0, FormatNumber(last->dHigh), kTextHeight);
    forEachFurtherPoint(data, [&](const CDataStruct& point) {
        if (!isTabledPoint(point)) {
            return;
        }
        const double x = layout.X(point.dDist);
        sheet.polyline({{x, 0.0}, {x, -8.0}});
        centredText(sheet, x, -12.0, FormatNumber(point.dHigh), kTextHeight);
        const double middle = (x + layout.X(last->dDist)) / 2.0;
        centredText(sheet, middle, -4.0, FormatElevation(std::fabs(point.dDist - last->dDist)),
                    kTextHeight);
        last = &point;
    });
}

void CDrawProfile::DrawBearingRow(ProfileSheet& sheet, const ProfileLayout& layout,
                                  const CDocData& data) {
    drawRowBox(sheet, layout, 8.0);
    centredText(sheet, -12.5, -4.0, u"方位(°)", kHeaderHeight);
    sheet.polyline({{5.0, 0.0}, {5.0, -8.0}});

    // Each segment between two bearing vertices gets an arrow at each end along y = -5: at the
    // left column pointing left with the bearing back, at the right one pointing right with
    // the bearing forward, each text 0.5 above the shaft.
    double xp = 5.0;
    AcGePoint3d p = firstColumnPoint(data).pt;
    forEachFurtherPoint(data, [&](const CDataStruct& point) {
        if (!isBearingVertex(point)) {
            return;
        }
        const AcGePoint3d& q = point.pt;
        const double xc = layout.X(point.dDist);
        sheet.polyline({{xp + 17.0, -5.0}, {xp, -5.0}, {xp + 5.0, -4.0}, {xp + 7.0, -6.0}});
        sheet.polyline({{xp + 6.0, -4.0}, {xp + 8.0, -6.0}});
        sheet.text(xp + 8.0, -4.5, bearingText(q, p), kTextHeight, AcDb::kTextLeft,
                   AcDb::kTextBottom);
        sheet.polyline({{xc - 17.0, -5.0}, {xc, -5.0}, {xc - 5.0, -4.0}, {xc - 7.0, -6.0}});
        sheet.polyline({{xc - 6.0, -4.0}, {xc - 8.0, -6.0}});
        sheet.text(xc - 17.0, -4.5, bearingText(p, q), kTextHeight, AcDb::kTextLeft,
                   AcDb::kTextBottom);
        sheet.polyline({{xc, 0.0}, {xc, -8.0}});
        p = q;
        xp = xc;
    });
}
