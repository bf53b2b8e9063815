// automation::WinApp: the host's application as the plug-in reaches it
// (acedGetAcadWinApp()): its automation object, whose menus are the main window's.
#pragma once

#include "host/gui/automation/Dispatch.h"
#include "host/gui/automation/MenuState.h"

#include <memory>

class QMenuBar;

namespace automation {

// Watches the menu bar (it may go first: the objects then answer objectGone). Menu items made
// through the automation objects run their macro with runMacro while the WinApp exists.
class WinApp {
public:
    WinApp(QMenuBar& menuBar, MacroFunction runMacro);
    ~WinApp();
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // The application object. With addRef the caller gets a reference of its own, which it
    // releases; without, it borrows the one the WinApp keeps while it exists.
    Dispatch* GetIDispatch(bool addRef);

    // The automation objects alive now, the application object that the WinApp keeps
    // included (tests check that every caller released what it obtained).
    int liveObjects() const { return state_->liveObjects; }

    // The installed application, or null (a host without a main window).
    static WinApp* current();
    // Installs app (null: none) and returns the one installed before.
    static WinApp* install(WinApp* app);

private:
    std::shared_ptr<MenuState> state_;
    DispatchRef application_;
};

// Installs an application for a scope and puts the previous one back.
class WinAppInstallation {
public:
    explicit WinAppInstallation(WinApp& app) : previous_(WinApp::install(&app)) {}
    ~WinAppInstallation() { WinApp::install(previous_); }
    WinAppInstallation(const WinAppInstallation&) = delete;
    WinAppInstallation& operator=(const WinAppInstallation&) = delete;

private:
    WinApp* previous_;
};

} // namespace automation

// The installed application; null when there is none.
automation::WinApp* acedGetAcadWinApp();
