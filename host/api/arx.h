// The plug-in's view of the host's application framework: application messages and the entry
// points a module exports, the framework classes AcRxDbxApp and AcRxArxApp, the command stack
// (acedRegCmds) and the dynamic linker (acrxDynamicLinker).
#pragma once

#include "host/api/ap.h"
#include "host/api/rx.h"
#include "host/core/ap/AppMessages.h"
#include "host/core/ap/ArxApp.h"
#include "host/core/ap/CommandStack.h"
#include "host/core/ap/DynamicLinker.h"

// What every module exports (with C linkage, default visibility). The module writes its entry
// point; its build compiles in acrxGetApiVersion for the release it targets.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);
extern "C" int acrxGetApiVersion();
