// A module that offers the plug-in's acquisition and profile drawing as commands, so that a
// cadhost script can take one section from the pick to the saved drawing (the demo and the
// end-to-end tests run it). The drawing settings are set as the drawing tab would leave them:
// all base rows on, the frame range computed; the scales are the defaults, or those typed.
#include "host/api/arx.h"
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/section/GetData.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

void sectionCommand() {
    CGetData().GetSectionLine();
    const CDocData& data = docData();
    acutPrintf(u"\nkzpsection: %d vertices, %d points\n", static_cast<int>(data.vecPnt.size()),
               static_cast<int>(data.vecData.size()));
}

// The scales of a typed answer "XYScale XScale YScale": three positive numbers.
std::optional<std::array<double, 3>> parseScales(std::u16string_view answer) {
    std::string text;
    for (const char16_t c : answer) {
        if (c > 0x7f) {
            return std::nullopt;
        }
        text += static_cast<char>(c);
    }
    std::array<double, 3> scales{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (double& scale : scales) {
        while (at != end && *at == ' ') {
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, scale, std::chars_format::fixed);
        if (error != std::errc() || !(scale > 0.0) || !std::isfinite(scale)) {
            return std::nullopt;
        }
        at = next;
    }
    while (at != end && *at == ' ') {
        ++at;
    }
    if (at != end) {
        return std::nullopt;
    }
    return scales;
}

// The profile of the current section at the scales given, as the drawing tab would draw it.
void drawProfile(double xyScale, double xScale, double yScale) {
    CDocData& data = docData();
    data.XYScale = xyScale;
    data.XScale = xScale;
    data.YScale = yScale;
    data.bXYEqual = 0;
    data.txtX = 50;
    data.txtY = 10;
    data.bXScale = 1;
    data.bDistAndHigh = 1;
    data.bDirection = 1;
    data.bFrameRange = 0;
    ComputeElevationRange(data);
    if (const std::optional<FrameRange> range = AutomaticFrameRange(
            data.dMaxHigh, data.dMinHigh, data.txtY, FrameRangeVariant::kOnLoad)) {
        data.dFrameTop = range->top;
        data.dFrameBottom = range->bottom;
    }
    acutPrintf(u"\nkzpprofile: %s, frame %.1f to %.1f\n",
               ElevationRangeLabel(data.dMaxHigh, data.dMinHigh), data.dFrameBottom,
               data.dFrameTop);
    CDrawProfile().GenerateProfile();
}

void profileCommand() {
    drawProfile(1000, 2000, 500);
}

void scaledProfileCommand() {
    std::u16string answer;
    if (acedGetString(1, u"\nkzpscaledprofile: XYScale XScale YScale: ", answer) != RTNORM) {
        return;
    }
    const std::optional<std::array<double, 3>> scales = parseScales(answer);
    if (!scales) {
        acutPrintf(u"\nkzpscaledprofile: the scales are three positive numbers.\n");
        return;
    }
    drawProfile((*scales)[0], (*scales)[1], (*scales)[2]);
}

const AcRxArxAppCommandEntry kCommands[] = {
    {u"KZPSAMPLE", u"_KZPSECTION", u"kzpsection", ACRX_CMD_MODAL, &sectionCommand},
    {u"KZPSAMPLE", u"_KZPPROFILE", u"kzpprofile", ACRX_CMD_MODAL, &profileCommand},
    {u"KZPSAMPLE", u"_KZPSCALEDPROFILE", u"kzpscaledprofile", ACRX_CMD_MODAL,
     &scaledProfileCommand},
};

class SectionModuleApp : public AcRxArxApp {
public:
    SectionModuleApp() : AcRxArxApp(kCommands) {}
};

SectionModuleApp theApp;

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
    return theApp.dispatch(message, packet);
}
