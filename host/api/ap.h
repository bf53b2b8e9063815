// The plug-in's view of the host's documents: the document manager (acDocManager), documents
// and their locks, document reactors and the per-document data manager.
#pragma once

#include "host/api/db.h"
#include "host/api/rx.h"
#include "host/core/ap/DataManager.h"
#include "host/core/ap/DocLockMode.h"
#include "host/core/ap/DocManager.h"
#include "host/core/ap/DocManagerReactor.h"
#include "host/core/ap/Document.h"
