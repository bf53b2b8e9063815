// CKZPApp: the plug-in's application object, which answers the host's application messages:
// the command "vexa", the run-time class CDocReactor, the document reactor and the menu items
// at load, and their removal with the palette set at unload.
#pragma once

#include "host/api/arx.h"

// Exactly one static instance per module (theApp, beside the module's entry point). Unlocked
// (the module may be unloaded) and aware of several open drawings.
class CKZPApp : public AcRxArxApp {
public:
    CKZPApp();

    // The framework's steps (unlock, several drawings, server components, the class table, the
    // command table), then the document reactor made and attached (g_pDocReactor), then the
    // menu items "&VVexalon" and "访问主页", in this order. kRetOK.
    AcRx::AppRetCode On_kInitAppMsg(void* appId) override;
    // The classes unregistered and the command removed (the framework's steps), then the
    // reactor removed and deleted, then the palette set deleted (saving its placement). The
    // menu items stay. kRetOK.
    AcRx::AppRetCode On_kUnloadAppMsg(void* appId) override;
    // Nothing to register.
    void RegisterServerComponents() override;
};
