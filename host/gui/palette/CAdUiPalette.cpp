// The palette's window: made for a set, hidden until the set shows it as a tab.
#include "host/gui/palette/CAdUiPalette.h"

#include "host/gui/palette/CAdUiPaletteSet.h"

CAdUiPalette::CAdUiPalette() = default;

bool CAdUiPalette::Create(Adesk::UInt32 style, std::u16string_view name,
                          CAdUiPaletteSet* paletteSet, Adesk::UInt32 paletteStyle) {
    if (hasWindow() || paletteSet == nullptr || !paletteSet->hasWindow()) {
        return false;
    }
    setWindowTitle(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    // Hidden below the set until AddPalette puts it into a tab.
    setParent(paletteSet);
    hide();
    resize(paletteSet->size());
    if (OnCreate() == -1) {
        setParent(nullptr);
        return false;
    }
    paletteSet_ = paletteSet;
    style_ = style;
    paletteStyle_ = paletteStyle;
    return true;
}

void CAdUiPalette::OnSetActive() {}

bool CAdUiPalette::CanFrameworkTakeFocus() const {
    return true;
}

int CAdUiPalette::OnCreate() {
    return 0;
}
