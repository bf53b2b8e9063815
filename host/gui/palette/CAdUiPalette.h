// CAdUiPalette: one palette of a palette set, a widget page shown as the set's tab.
#pragma once

#include "host/core/rx/Adesk.h"

#include <QWidget>
#include <string>
#include <string_view>

class CAdUiPaletteSet;

// Made in two steps, as the platform's windows are: the object, then its window (Create),
// which runs OnCreate. The palette set it was made for owns it once AddPalette took it.
class CAdUiPalette : public QWidget {
public:
    CAdUiPalette();
    CAdUiPalette(const CAdUiPalette&) = delete;
    CAdUiPalette& operator=(const CAdUiPalette&) = delete;

    // Makes the window, named name (the tab's text), for paletteSet, which must have its
    // window; then OnCreate. style and paletteStyle are kept. False when the window exists
    // already, the set is null or without window, or OnCreate answers -1 (no window then).
    bool Create(Adesk::UInt32 style, std::u16string_view name, CAdUiPaletteSet* paletteSet,
                Adesk::UInt32 paletteStyle);
    bool hasWindow() const { return paletteSet_ != nullptr; }

    std::u16string GetName() const { return windowTitle().toStdU16String(); }
    CAdUiPaletteSet* GetPaletteSet() const { return paletteSet_; }
    Adesk::UInt32 GetStyle() const { return style_; }
    Adesk::UInt32 GetPaletteStyle() const { return paletteStyle_; }

    // The palette became the set's active one (its tab came to the front). Nothing here.
    virtual void OnSetActive();
    // Whether the host may take the keyboard focus from this palette back to the drawing
    // (see CAdUiPaletteSet::mayTakeFocus). Yes here.
    virtual bool CanFrameworkTakeFocus() const;

protected:
    // The window has just been made (its size is the set's until the tab lays it out); -1
    // refuses it. 0 here.
    virtual int OnCreate();

private:
    CAdUiPaletteSet* paletteSet_ = nullptr;
    Adesk::UInt32 style_ = 0;
    Adesk::UInt32 paletteStyle_ = 0;
};
