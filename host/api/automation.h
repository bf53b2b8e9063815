// The plug-in's view of the host's automation model: the application's automation object
// (acedGetAcadWinApp()->GetIDispatch), the holder it is called through late-bound
// (automation::DispatchDriver), the values and errors of those calls, and the members'
// dispatch identifiers.
#pragma once

#include "host/gui/automation/DispIds.h"
#include "host/gui/automation/Dispatch.h"
#include "host/gui/automation/DispatchDriver.h"
#include "host/gui/automation/WinApp.h"
