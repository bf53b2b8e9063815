// The application object and its installation.
#include "host/gui/automation/WinApp.h"

#include "host/gui/automation/MenuObjects.h"

namespace automation {
namespace {

WinApp* installedApp = nullptr;

} // namespace

WinApp::WinApp(QMenuBar& menuBar, MacroFunction runMacro) : state_(std::make_shared<MenuState>()) {
    state_->menuBar = &menuBar;
    state_->runMacro = std::move(runMacro);
    state_->groupMenus();
    application_ = makeApplicationObject(state_);
}

WinApp::~WinApp() {
    // Automation objects that callers still hold can keep the shared state alive after this;
    // without the function, their items have no macro runner left to call.
    state_->runMacro = nullptr;
    // Another WinApp may have been installed since, and that one must stay installed.
    if (installedApp == this) {
        installedApp = nullptr;
    }
}

Dispatch* WinApp::GetIDispatch(bool addRef) {
    Dispatch* application = application_.get();
    // Without addRef the caller must not release the pointer, since the count behind it belongs to
    // application_.
    if (addRef) {
        application->AddRef();
    }
    return application;
}

WinApp* WinApp::current() {
    return installedApp;
}

WinApp* WinApp::install(WinApp* app) {
    WinApp* previous = installedApp;
    installedApp = app;
    return previous;
}

} // namespace automation

automation::WinApp* acedGetAcadWinApp() {
    return automation::WinApp::current();
}
