// CDrawProfile::DrawFrame: the base line, the elevation bars with their bands and labels, the
// unit captions, the title and the scale text. The frame is open at the top.
#include "plugin/numbers/NumberText.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/ProfileSheet.h"

void CDrawProfile::DrawFrame(ProfileSheet& sheet, const ProfileLayout& layout,
                             const CDocData& data) {
    const double W = layout.W;
    const double H = layout.H;
    sheet.polyline({{0.0, 0.0}, {W + 10.0, 0.0}});
    sheet.text(W / 2.0, H + 18.0, data.strPmName, 4.0, AcDb::kTextMid, AcDb::kTextBottom);
    const std::u16string scales =
        u"比例尺 水平 1:" + FormatNumber(data.XScale) + u" 垂直 1:" + FormatNumber(data.YScale);
    sheet.text(W / 2.0, H + 12.0, scales, 2.5, AcDb::kTextMid, AcDb::kTextBottom);
    sheet.polyline({{0.0, 0.0}, {0.0, H}, {-1.5, H}, {-1.5, 0.0}, {0.0, 0.0}});
    sheet.text(-2.0, H, u"高程(m)", 2.5, AcDb::kTextRight, AcDb::kTextBottom);
    sheet.polyline(
        {{W + 10.0, 0.0}, {W + 10.0, H}, {W + 11.5, H}, {W + 11.5, 0.0}, {W + 10.0, 0.0}});
    sheet.text(W + 12.75, H, u"高程(m)", 2.5, AcDb::kTextLeft, AcDb::kTextBottom);

    // Every second interval of a bar is solid, from lo upwards; each label stands level with
    // the lower end of its band. y grows by repeated addition, as the bands are laid out, so a
    // band that ends exactly at the top may fall to rounding for some scales.
    const double t = layout.ty * layout.ky;
    double y = 0.0;
    int k = 0;
    while (y <= H - 2.0 * t) {
        sheet.polyline({{-0.75, y + t}, {-0.75, y + 2.0 * t}}, 1.5);
        sheet.polyline({{W + 10.75, y + t}, {W + 10.75, y + 2.0 * t}}, 1.5);
        const std::u16string label = FormatNumber(layout.lo + k * layout.ty);
        sheet.text(-2.75, y + t, label, 2.5, AcDb::kTextRight, AcDb::kTextVertMid);
        sheet.text(W + 12.75, y + t, label, 2.5, AcDb::kTextLeft, AcDb::kTextVertMid);
        y += t;
        y += t;
        k += 2;
    }
}
