// The application object's tables and its load and unload sequences.
#include "plugin/module/KZPApp.h"

#include "plugin/frame/DocReactor.h"
#include "plugin/module/MenuItem.h"
#include "plugin/palette/PaletteCommand.h"
#include "plugin/resources/StringTable.h"

namespace {

const AcRxArxAppCommandEntry kCommands[] = {
    {u"NWKZP", u"_VEXA", u"vexa", ACRX_CMD_TRANSPARENT, &ShowPaletteCommand, nullptr, -1},
};

AcRxArxAppClassEntry classes[] = {AcRxArxAppClassEntry::of<CDocReactor>()};

} // namespace

CKZPApp::CKZPApp() : AcRxArxApp(kCommands, classes) {}

AcRx::AppRetCode CKZPApp::On_kInitAppMsg(void* appId) {
    // The framework's steps register the class table, so CDocReactor has its run-time class before
    // the reactor is made.
    const AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(appId);
    g_pDocReactor = new CDocReactor;
    // The constructor has already attached the reactor; until this call its hooks are empty and
    // its events skip the palette.
    g_pDocReactor->setPaletteHooks({&HidePaletteSet, &ReloadPaletteTabs});
    InstallMenuItem(kPaletteMenuLabel, kPaletteMenuMacro);
    InstallMenuItem(kHomePageMenuLabel, HomePageMacro());
    return result;
}

AcRx::AppRetCode CKZPApp::On_kUnloadAppMsg(void* appId) {
    const AcRx::AppRetCode result = AcRxArxApp::On_kUnloadAppMsg(appId);
    if (g_pDocReactor != nullptr) {
        g_pDocReactor->detach();
        delete g_pDocReactor;
        // Cleared so that a repeated unload skips this block and cannot delete the reactor twice.
        g_pDocReactor = nullptr;
    }
    // Comes after the reactor is gone, because its hooks call into the palette.
    DeletePaletteSet();
    return result;
}

void CKZPApp::RegisterServerComponents() {}
