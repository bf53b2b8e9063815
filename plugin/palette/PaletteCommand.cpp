// The command's first and later runs, and the module's handling of the palette objects.
#include "plugin/palette/PaletteCommand.h"

#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/Settings.h"
#include "plugin/resources/StringTable.h"

// Holds the single palette set and its palette for the whole module. The first command builds
// them, later ones only show the set, and the other functions do nothing useful to a null pointer
// but return, so they may be called before the command has run. Deletion resets both pointers,
// after which the command would build everything again.
CMyPaletteSet* g_pPaletteSet = nullptr;
CMyPalette* g_pPalette = nullptr;

namespace {

constexpr Adesk::UInt32 kPaletteSetStyle = 0x1E;
constexpr Adesk::UInt32 kPaletteStyle = 1;
const QRect kPaletteSetRect(0, 0, 295, 425);
constexpr int kOpaque = 100;

// Shown or hidden where it stands on the main frame; a host without one shows the set's own
// window.
void showPaletteSet(bool show) {
    if (gui::MainFrame* frame = acedGetAcadFrame()) {
        frame->ShowControlBar(g_pPaletteSet, show, false);
    } else {
        g_pPaletteSet->setVisible(show);
    }
}

} // namespace

void ShowPaletteCommand() {
    if (g_pPaletteSet != nullptr) {
        showPaletteSet(true);
        return;
    }
    // Must come before the palette is made: the drawing tab copies the record into its controls
    // while it is being initialised.
    LoadSettings(docData());
    g_pPaletteSet = new CMyPaletteSet;
    g_pPaletteSet->Create(kPaletteSetTitle, WS_DLGFRAME, kPaletteSetRect, acedGetAcadFrame(),
                          kPaletteSetStyle);
    g_pPalette = new CMyPalette;
    g_pPalette->Create(WS_CHILD | WS_VISIBLE, kPaletteName, g_pPaletteSet, kPaletteStyle);
    g_pPaletteSet->AddPalette(g_pPalette);
    g_pPaletteSet->EnableDocking(CBRS_ALIGN_ANY);
    g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_LEFT, nullptr);
    // Follows the docking on the left so that a saved placement overrides that default; with
    // nothing saved, the default stands.
    g_pPaletteSet->RestorePalettePosition();
    showPaletteSet(true);
    if (g_pPaletteSet->GetOpacity() != kOpaque) {
        g_pPaletteSet->SetOpacity(kOpaque);
    }
    acedGetAcadDwgView()->SetFocus();
}

void HidePaletteSet() {
    if (g_pPaletteSet != nullptr) {
        showPaletteSet(false);
    }
}

void ReloadPaletteTabs() {
    if (g_pPalette != nullptr) {
        g_pPalette->hostDialog().dataTab().LoadFromDocument();
        g_pPalette->hostDialog().drawTab().LoadFromDocument();
    }
}

void DeletePaletteSet() {
    // Only the set is deleted here, since it owns the palette; g_pPalette is merely cleared.
    delete g_pPaletteSet;
    g_pPaletteSet = nullptr;
    g_pPalette = nullptr;
}
