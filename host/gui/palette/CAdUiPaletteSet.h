// CAdUiPaletteSet: the host's palette set, a dock widget that holds palettes as tabs, docks on
// the main frame's sides or floats, and keeps its placement in an XML element.
#pragma once

#include "host/core/rx/Adesk.h"
#include "host/gui/palette/DockSide.h"
#include "host/gui/palette/WindowConstants.h"
#include "platform/xml/XmlDom.h"

#include <QDockWidget>
#include <QRect>
#include <QSize>
#include <string_view>

class CAdUiPalette;
class QTabWidget;

namespace gui {
class MainFrame;
}

// A palette set exists as an object from construction and has a window from Create until
// DestroyWindow (also run by the destructor, and for every set of a main frame when the frame
// goes). Whoever constructs the set owns it; the main window only borrows it (DestroyWindow
// takes it out of the main window, so that deleting the main window never deletes the set).
// The set owns the palettes added to it: they are deleted with it.
//
// Sizes: GetMinimumSize and GetMaximumSize bound the window while it floats; docked on the left
// or right they bound its width, on the top or bottom its height (the other extent is the dock
// area's).
class CAdUiPaletteSet : public QDockWidget {
public:
    // controlBarId is kept (GetControlBarId); the host needs none.
    explicit CAdUiPaletteSet(int controlBarId = 0);
    ~CAdUiPaletteSet() override;
    CAdUiPaletteSet(const CAdUiPaletteSet&) = delete;
    CAdUiPaletteSet& operator=(const CAdUiPaletteSet&) = delete;

    // Makes the window: titled name, hidden, floating at rect (screen coordinates) until it is
    // placed (RestoreControlBar, Load), as a window of owner's main window (owner null: a
    // window of its own, which can float only). style and paletteSetStyle are kept; every set
    // has a title bar and a close button (closing hides it). Docking is off until
    // EnableDocking. False when the window exists already.
    bool Create(std::u16string_view name, Adesk::UInt32 style, const QRect& rect,
                gui::MainFrame* owner, Adesk::UInt32 paletteSetStyle);
    // Whether the window exists (between Create and DestroyWindow).
    bool hasWindow() const { return frameState_ != FrameState::none; }

    // Destroys the window: first OnDestroy, then the set is hidden and leaves the main window.
    // Nothing when there is no window. The destructor calls it, but by then a subclass's
    // OnDestroy is gone: a subclass whose OnDestroy matters calls DestroyWindow in its own
    // destructor.
    void DestroyWindow();

    int GetControlBarId() const { return controlBarId_; }
    Adesk::UInt32 GetStyle() const { return style_; }
    Adesk::UInt32 GetPaletteSetStyle() const { return paletteSetStyle_; }

    // Adds a palette made for this set (CAdUiPalette::Create) as the last tab; the first one
    // added becomes the active palette (OnSetActive). Its index, or -1 for a null palette, one
    // made for another set or not made, one added already, or a set without window.
    int AddPalette(CAdUiPalette* palette);
    int GetPaletteCount() const;
    // Null outside [0, GetPaletteCount()).
    CAdUiPalette* GetPalette(int index) const;
    CAdUiPalette* GetActivePalette() const;
    // Brings the palette's tab to the front; false when it is not one of this set's.
    bool SetActivePalette(CAdUiPalette* palette);

    // The sides (CBRS_ALIGN_* bits) the set may dock on; 0 keeps it floating.
    void EnableDocking(Adesk::UInt32 sides);
    // Places the set: docked on a side of the main frame (AFX_IDW_DOCKBAR_LEFT, ...) when
    // docking there is enabled and there is a frame, otherwise floating, at rect when given
    // (screen coordinates, kept on the screens), else where it floated last. Its visibility
    // is unchanged. False (nothing changes) for another identifier or a set without window.
    bool RestoreControlBar(Adesk::UInt32 dockBarId = AFX_IDW_DOCKBAR_FLOAT,
                           const QRect* rect = nullptr);
    bool IsFloating() const { return isFloating(); }
    gui::DockSide dockSide() const;

    // The window's opacity in percent, 100 (opaque) at first. It applies while the set floats
    // (a docked set is part of the main window); the value is kept in between. SetOpacity
    // refuses a value outside [0, 100] (false, nothing changes).
    int GetOpacity() const { return opacity_; }
    bool SetOpacity(int percent);

    // Bounds of the window's size; the defaults leave it free.
    virtual QSize GetMinimumSize() const;
    virtual QSize GetMaximumSize() const;

    // Writes the placement (side or floating rectangle, docked size, visibility, opacity; see
    // PalettePlacement.h) into element's attributes. False for a null element or a set
    // without window.
    bool Save(platform::xml::XmlElement& element) const;
    // Restores a placement that Save wrote: the floating rectangle is kept on the screens that
    // exist now; a side on which docking is not enabled, or no frame, makes the set float.
    // False, and nothing changes, when the element holds no placement or there is no window.
    bool Load(const platform::xml::XmlElement& element);

    // Whether the host may take the keyboard focus from a widget of this set back to the
    // drawing: the active palette allows it (CanFrameworkTakeFocus) and no dialog around the
    // focus keeps it (CAcUiDialog::OnKeepFocus).
    bool mayTakeFocus() const;

protected:
    // The window is about to be destroyed; the set is still where it stood. Nothing here.
    virtual void OnDestroy();

    // Leaving the set with the mouse gives the focus back to the drawing when the set allows
    // it (gui::MainFrame::returnFocusToDrawing).
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class FrameState { none, ownWindow, inFrame };

    void applySizeLimits();
    void applyOpacity();
    bool dockOn(gui::DockSide side);
    void floatAt(const QRect& rect);
    void remember();
    QMainWindow* mainWindow() const;

    int controlBarId_;
    Adesk::UInt32 style_ = 0;
    Adesk::UInt32 paletteSetStyle_ = 0;
    FrameState frameState_ = FrameState::none;
    gui::MainFrame* frame_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    int opacity_ = 100;
    // Where the set floated last and how wide (or high) it stood docked, for Save and for
    // floating or docking again.
    QRect floating_;
    int dockedSize_ = 0;
};
