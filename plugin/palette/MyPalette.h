// CMyPalette: the one palette "数据" of the palette set, which holds the host dialog.
#pragma once

#include "host/api/adui.h"
#include "plugin/palette/PaletteChildDlg.h"

class QResizeEvent;

// Its window's creation builds the host dialog from resource 103 as its child, which builds
// both tabs; the host dialog always fills the palette.
class CMyPalette : public CAdUiPalette {
public:
    CMyPalette();

    void OnSetActive() override;
    // The host may take the keyboard focus back to the drawing only while the palette set
    // floats.
    bool CanFrameworkTakeFocus() const override;

    CMyPaletteChildDlg& hostDialog() { return m_dlg; }

protected:
    // The host dialog made as a child at (0, 0) with the palette's size; -1 when it cannot be.
    int OnCreate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CMyPaletteChildDlg m_dlg;
};
