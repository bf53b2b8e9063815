// The palette: the host dialog made with it and laid out with it.
#include "plugin/palette/MyPalette.h"

#include "plugin/palette/DialogResource.h"
#include "plugin/resources/ResourceIds.h"

#include <QResizeEvent>

// Builds the host dialog when the palette's own window is created and gives it the palette's full
// size then and on each later resize.
CMyPalette::CMyPalette() = default;

void CMyPalette::OnSetActive() {
    CAdUiPalette::OnSetActive();
}

bool CMyPalette::CanFrameworkTakeFocus() const {
    const CAdUiPaletteSet* set = GetPaletteSet();
    return set != nullptr && set->IsFloating();
}

int CMyPalette::OnCreate() {
    if (CAdUiPalette::OnCreate() == -1) {
        return -1;
    }
    if (!CreateDialogFromResource(m_dlg, IDD_PALETTE_HOST, this)) {
        return -1;
    }
    m_dlg.setGeometry(0, 0, width(), height());
    return 0;
}

void CMyPalette::resizeEvent(QResizeEvent* event) {
    CAdUiPalette::resizeEvent(event);
    // Sizes that arrive before OnCreate has built the dialog are skipped; OnCreate then takes the
    // current width and height itself.
    if (m_dlg.hasWindow()) {
        m_dlg.setGeometry(0, 0, event->size().width(), event->size().height());
    }
}
