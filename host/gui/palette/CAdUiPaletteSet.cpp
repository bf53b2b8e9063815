// The palette set on QDockWidget: tabs of palettes, docking and floating on the main window,
// size bounds per state, opacity, placement saved and restored, focus handed back on leave.
#include "host/gui/palette/CAdUiPaletteSet.h"

#include "host/core/ed/Aced.h"
#include "host/gui/palette/CAcUiDialog.h"
#include "host/gui/palette/CAdUiPalette.h"
#include "host/gui/palette/MainFrame.h"
#include "host/gui/palette/PalettePlacement.h"
#include "host/gui/palette/ScreenClamp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>

using gui::DockSide;

CAdUiPaletteSet::CAdUiPaletteSet(int controlBarId)
    : controlBarId_(controlBarId), tabs_(new QTabWidget(this)) {
    setWidget(tabs_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when no tab is left; GetPalette then gives null and nobody is notified.
        if (CAdUiPalette* palette = GetPalette(index)) {
            palette->OnSetActive();
        }
    });
    // Both settings depend on whether the set floats: the size bounds apply to other extents when
    // docked, and opacity needs a window of its own.
    connect(this, &QDockWidget::topLevelChanged, this, [this] {
        applySizeLimits();
        applyOpacity();
    });
    // A move from one dock side to another, say left to top, leaves the floating state as it is,
    // so the limits must follow the location as well.
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { applySizeLimits(); });
}

CAdUiPaletteSet::~CAdUiPaletteSet() {
    DestroyWindow();
}

bool CAdUiPaletteSet::Create(std::u16string_view name, Adesk::UInt32 style, const QRect& rect,
                             gui::MainFrame* owner, Adesk::UInt32 paletteSetStyle) {
    if (hasWindow()) {
        return false;
    }
    style_ = style;
    paletteSetStyle_ = paletteSetStyle;
    frame_ = owner;
    const QString title = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    setWindowTitle(title);
    setObjectName(title);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    setAllowedAreas(Qt::NoDockWidgetArea);
    if (owner != nullptr) {
        setParent(&owner->window());
    }
    // Set before floatAt, because mainWindow, dockSide and remember all read this state. Without
    // an owner, mainWindow stays null and dockOn refuses every side.
    frameState_ = owner != nullptr ? FrameState::inFrame : FrameState::ownWindow;
    // Kept at once, so that RestoreControlBar without a rectangle has a place to go even before a
    // move or resize has been remembered.
    floating_ = rect;
    floatAt(rect);
    hide();
    return true;
}

void CAdUiPaletteSet::DestroyWindow() {
    if (!hasWindow()) {
        return;
    }
    // Runs while hasWindow still holds and the set stands in its place, so an override can still
    // call Save.
    OnDestroy();
    hide();
    // mainWindow needs frameState_ and frame_, so both are cleared after this step. Dropping the
    // parent takes the set out of the main window's ownership; otherwise deleting the main window
    // would delete it too.
    if (QMainWindow* window = mainWindow()) {
        window->removeDockWidget(this);
        setParent(nullptr);
    }
    // From here on remember ignores move and resize events, and a second DestroyWindow does
    // nothing.
    frameState_ = FrameState::none;
    frame_ = nullptr;
}

void CAdUiPaletteSet::OnDestroy() {}

int CAdUiPaletteSet::AddPalette(CAdUiPalette* palette) {
    if (palette == nullptr || !hasWindow() || palette->GetPaletteSet() != this ||
        tabs_->indexOf(palette) >= 0) {
        return -1;
    }
    // The first tab becomes current, which makes it active (currentChanged).
    return tabs_->addTab(palette, palette->windowTitle());
}

int CAdUiPaletteSet::GetPaletteCount() const {
    return tabs_->count();
}

CAdUiPalette* CAdUiPaletteSet::GetPalette(int index) const {
    // QTabWidget answers null for an index out of range and the cast passes null on, so a set
    // without tabs has a null active palette.
    return dynamic_cast<CAdUiPalette*>(tabs_->widget(index));
}

CAdUiPalette* CAdUiPaletteSet::GetActivePalette() const {
    return GetPalette(tabs_->currentIndex());
}

bool CAdUiPaletteSet::SetActivePalette(CAdUiPalette* palette) {
    const int index = palette != nullptr ? tabs_->indexOf(palette) : -1;
    if (index < 0) {
        return false;
    }
    // Qt signals a change of the current tab, not a repeated choice: picking the palette already
    // in front does not run OnSetActive again.
    tabs_->setCurrentIndex(index);
    return true;
}

void CAdUiPaletteSet::EnableDocking(Adesk::UInt32 sides) {
    setAllowedAreas(gui::areasOfAlignment(sides));
}

bool CAdUiPaletteSet::RestoreControlBar(Adesk::UInt32 dockBarId, const QRect* rect) {
    const std::optional<DockSide> side = gui::sideOfDockBar(dockBarId);
    if (!side || !hasWindow()) {
        return false;
    }
    // A side that dockOn refuses is no failure: the set falls through to floating and the answer
    // is still true.
    if (*side != DockSide::floating && dockOn(*side)) {
        return true;
    }
    floatAt(rect != nullptr ? *rect : floating_);
    return true;
}

DockSide CAdUiPaletteSet::dockSide() const {
    const QMainWindow* window = mainWindow();
    if (window == nullptr || isFloating()) {
        return DockSide::floating;
    }
    // Qt's query takes a non-const dock widget although it changes nothing, hence the cast.
    return gui::sideOf(window->dockWidgetArea(const_cast<CAdUiPaletteSet*>(this)));
}

bool CAdUiPaletteSet::SetOpacity(int percent) {
    if (percent < 0 || percent > 100) {
        return false;
    }
    opacity_ = percent;
    applyOpacity();
    return true;
}

QSize CAdUiPaletteSet::GetMinimumSize() const {
    return QSize(0, 0);
}

QSize CAdUiPaletteSet::GetMaximumSize() const {
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool CAdUiPaletteSet::Save(platform::xml::XmlElement& element) const {
    if (!hasWindow() || element.isNull()) {
        return false;
    }
    gui::PalettePlacement placement;
    placement.side = dockSide();
    // While docked, geometry() describes the place in the main window, so the last remembered
    // floating rectangle is written instead.
    placement.floating = placement.side == DockSide::floating ? geometry() : floating_;
    // The docked size is the extent across the dock side: a set 250 wide and 600 high on the left
    // saves 250, and one 900 wide and 120 high on the top saves 120.
    placement.dockedSize = placement.side == DockSide::floating ? dockedSize_
                           : gui::isColumn(placement.side)      ? width()
                                                                : height();
    // isHidden tells the set's own state; isVisible would also be false merely because the main
    // window is not shown.
    placement.visible = !isHidden();
    placement.opacity = opacity_;
    return gui::writePlacement(element, placement);
}

bool CAdUiPaletteSet::Load(const platform::xml::XmlElement& element) {
    if (!hasWindow()) {
        return false;
    }
    const std::optional<gui::PalettePlacement> placement = gui::readPlacement(element);
    if (!placement) {
        return false;
    }
    // An empty rectangle or a docked size of 0 keeps the present value. Both are stored before the
    // set is placed, because dockOn reads dockedSize_ and floatAt gets floating_.
    if (!placement->floating.isEmpty()) {
        floating_ = placement->floating;
    }
    if (placement->dockedSize > 0) {
        dockedSize_ = placement->dockedSize;
    }
    if (placement->side == DockSide::floating || !dockOn(placement->side)) {
        floatAt(floating_);
    }
    SetOpacity(placement->opacity);
    // Comes last, since dockOn and floatAt put back the visibility they found.
    setVisible(placement->visible);
    return true;
}

bool CAdUiPaletteSet::mayTakeFocus() const {
    const CAdUiPalette* active = GetActivePalette();
    if (active != nullptr && !active->CanFrameworkTakeFocus()) {
        return false;
    }
    const QWidget* focus = QApplication::focusWidget();
    // With the focus elsewhere no dialog of this set can object, so the active palette's consent
    // is enough.
    if (focus == nullptr || !isAncestorOf(focus)) {
        return true;
    }
    // Climbs from the focus widget to the set; the isAncestorOf test above guarantees that the
    // climb meets the set before it runs out of parents. With nested dialogs, one that keeps the
    // focus is enough to refuse.
    for (const QWidget* widget = focus; widget != this; widget = widget->parentWidget()) {
        const auto* dialog = dynamic_cast<const CAcUiDialog*>(widget);
        if (dialog != nullptr && dialog->OnKeepFocus()) {
            return false;
        }
    }
    return true;
}

void CAdUiPaletteSet::leaveEvent(QEvent* event) {
    QDockWidget::leaveEvent(event);
    const QWidget* focus = QApplication::focusWidget();
    // mayTakeFocus is also true when the focus lies outside the set, so the ancestor test is
    // needed to leave such focus alone.
    if (focus != nullptr && isAncestorOf(focus) && mayTakeFocus()) {
        acedGetAcadDwgView()->SetFocus();
    }
}

void CAdUiPaletteSet::moveEvent(QMoveEvent* event) {
    QDockWidget::moveEvent(event);
    remember();
}

void CAdUiPaletteSet::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    remember();
}

// Must run again whenever the dock side changes. The free extent is reset explicitly, or the
// bounds of the former state would linger: with a minimum of 200 by 300, docking left gives 200 by
// 0 and docking on top 0 by 300.
void CAdUiPaletteSet::applySizeLimits() {
    const QSize minimum = GetMinimumSize();
    const QSize maximum = GetMaximumSize();
    switch (dockSide()) {
    case DockSide::floating:
        setMinimumSize(minimum);
        setMaximumSize(maximum);
        break;
    case DockSide::left:
    case DockSide::right:
        setMinimumSize(minimum.width(), 0);
        setMaximumSize(maximum.width(), QWIDGETSIZE_MAX);
        break;
    case DockSide::top:
    case DockSide::bottom:
        setMinimumSize(0, minimum.height());
        setMaximumSize(QWIDGETSIZE_MAX, maximum.height());
        break;
    }
}

void CAdUiPaletteSet::applyOpacity() {
    // Qt ignores the opacity of a widget that is not a window.
    if (isFloating()) {
        // Qt expects a fraction, so 40 percent becomes 0.4.
        setWindowOpacity(opacity_ / 100.0);
    }
}

// Refuses before touching anything, so the caller can still choose to float the set.
bool CAdUiPaletteSet::dockOn(DockSide side) {
    QMainWindow* window = mainWindow();
    const Qt::DockWidgetArea area = gui::areaOf(side);
    if (window == nullptr || !isAreaAllowed(area)) {
        return false;
    }
    const bool hidden = isHidden();
    window->addDockWidget(area, this);
    // addDockWidget assigns the area but does not end floating, so this call is what really docks
    // the set.
    setFloating(false);
    setHidden(hidden);
    applySizeLimits();
    // 0 means that no docked size is known yet, and the layout chooses one. The orientation names
    // the extent to set: width in a left or right column, height at the top or bottom.
    if (dockedSize_ > 0) {
        window->resizeDocks({this}, {dockedSize_},
                            gui::isColumn(side) ? Qt::Horizontal : Qt::Vertical);
    }
    return true;
}

void CAdUiPaletteSet::floatAt(const QRect& rect) {
    // Switching between docked and floating changes the window flags, which can hide the widget,
    // so the state is noted here and restored at the end.
    const bool hidden = isHidden();
    if (!isFloating()) {
        setFloating(true);
    }
    // Comes before setGeometry, which Qt confines to the size limits in force; those of a docked
    // state would bound the wrong extent.
    applySizeLimits();
    // An empty rectangle leaves position and size as they are; others are fitted to the screens
    // present now.
    if (!rect.isEmpty()) {
        setGeometry(gui::clampToScreens(rect, gui::availableScreenAreas()));
    }
    setHidden(hidden);
}

// Called on moves and resizes. It updates the value for the current state and leaves the other, so
// a docked set still knows where it floated.
void CAdUiPaletteSet::remember() {
    if (!hasWindow()) {
        return;
    }
    const DockSide side = dockSide();
    if (side == DockSide::floating) {
        floating_ = geometry();
    } else {
        dockedSize_ = gui::isColumn(side) ? width() : height();
    }
}

QMainWindow* CAdUiPaletteSet::mainWindow() const {
    return frameState_ == FrameState::inFrame && frame_ != nullptr ? &frame_->window() : nullptr;
}
