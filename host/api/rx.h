// The plug-in's view of the host's run-time classes: AcRxObject, AcRxClass, the class
// dictionary, the system registry and the status values.
#pragma once

#include "host/core/rx/Achar.h"
#include "host/core/rx/Adesk.h"
#include "host/core/rx/ErrorStatus.h"
#include "host/core/rx/RxClass.h"
#include "host/core/rx/RxDictionary.h"
#include "host/core/rx/RxMembers.h"
#include "host/core/rx/RxObject.h"
