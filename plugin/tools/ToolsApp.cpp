// The companion's command table.
#include "plugin/tools/ToolsApp.h"

#include "plugin/tools/Commands.h"

namespace {

// Binds the group's four modal commands, by global and local name, to their handlers; the
// constructor below passes the table to AcRxArxApp and adds nothing of its own.
const AcRxArxAppCommandEntry kCommands[] = {
    {kToolsGroup.data(), u"_KZPCSV", u"kzpcsv", ACRX_CMD_MODAL, &PointsOutCommand, nullptr, -1},
    {kToolsGroup.data(), u"_KZPCHECK", u"kzpcheck", ACRX_CMD_MODAL, &CheckCommand, nullptr, -1},
    {kToolsGroup.data(), u"_KZPSTAT", u"kzpstat", ACRX_CMD_MODAL, &StatisticsCommand, nullptr, -1},
    {kToolsGroup.data(), u"_KZPSERIES", u"kzpseries", ACRX_CMD_MODAL, &SeriesCommand, nullptr, -1},
};

} // namespace

CKZPToolsApp::CKZPToolsApp() : AcRxArxApp(kCommands) {}
