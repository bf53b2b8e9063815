// A module that offers the plug-in's acquisition and profile drawing as two commands, so that a
// cadhost script can take one section from the pick to the saved drawing (the demo and the
// end-to-end test run it). The drawing settings are set as the drawing tab would leave them:
// all base rows on, the frame range computed.
#include "host/api/arx.h"
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/section/GetData.h"

namespace {

void sectionCommand() {
    CGetData().GetSectionLine();
    const CDocData& data = docData();
    acutPrintf(u"\nkzpsection: %d vertices, %d points\n", static_cast<int>(data.vecPnt.size()),
               static_cast<int>(data.vecData.size()));
}

void profileCommand() {
    CDocData& data = docData();
    data.XYScale = 1000;
    data.XScale = 2000;
    data.YScale = 500;
    data.bXYEqual = 0;
    data.txtX = 50;
    data.txtY = 10;
    data.bXScale = 1;
    data.bDistAndHigh = 1;
    data.bDirection = 1;
    data.bFrameRange = 0;
    LoadDrawingRanges(data);
    acutPrintf(u"\nkzpprofile: %s, frame %.1f to %.1f\n",
               ElevationRangeLabel(data.dMaxHigh, data.dMinHigh), data.dFrameBottom,
               data.dFrameTop);
    CDrawProfile().GenerateProfile();
}

const AcRxArxAppCommandEntry kCommands[] = {
    {u"KZPSAMPLE", u"_KZPSECTION", u"kzpsection", ACRX_CMD_MODAL, &sectionCommand},
    {u"KZPSAMPLE", u"_KZPPROFILE", u"kzpprofile", ACRX_CMD_MODAL, &profileCommand},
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
