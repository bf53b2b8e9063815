// The plug-in's view of the host's editor: prompts and picks, selection sets, dragging,
// temporary graphics, views and system variables, command-line output, result buffers and
// entity names, and the transaction manager's graphics flush.
#pragma once

#include "host/api/db.h"
#include "host/api/ge.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/Ads.h"
#include "host/core/ed/DrawingView.h"
#include "host/core/ed/TransactionManager.h"
