// The companion module's exported entry point and its one application object.
#include "host/api/arx.h"
#include "plugin/tools/ToolsApp.h"

namespace {

CKZPToolsApp theApp;

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
    return theApp.dispatch(message, packet);
}
