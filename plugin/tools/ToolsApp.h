// CKZPToolsApp: the companion module's application object, which registers the commands of the
// group KZPTOOLS at load and removes them at unload.
#pragma once

#include "host/api/arx.h"

// Exactly one static instance per module (theApp, beside the entry point). Unlocked and aware
// of several drawings; no run-time classes, no reactor: the records are NWKZP's, in the store
// both modules link.
class CKZPToolsApp : public AcRxArxApp {
public:
    CKZPToolsApp();
};
