// The module's exported entry point and its one application object.
#include "host/api/arx.h"
#include "plugin/module/KZPApp.h"

namespace {

CKZPApp theApp;

} // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
    return theApp.dispatch(message, packet);
}
