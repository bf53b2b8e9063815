// The main frame: control bars shown and hidden, focus back to the drawing, palette sets'
// windows destroyed before the main window.
#include "host/gui/palette/MainFrame.h"

#include "host/core/ed/Aced.h"
#include "host/gui/palette/CAdUiPaletteSet.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>

namespace gui {
namespace {

// Keeps one process-wide pointer to the current frame and reaches palette sets by searching the
// main window's child docks. Installing swaps the pointer and hands back the previous one, so
// nested installations must be undone in reverse order. The pointer does not own the frame.
MainFrame* installedFrame = nullptr;

} // namespace

MainFrame::MainFrame(QMainWindow& window) : window_(window) {}

MainFrame::~MainFrame() {
    destroyPaletteSets();
    // Another frame may have been installed since; it stays installed.
    if (installedFrame == this) {
        installedFrame = nullptr;
    }
}

void MainFrame::ShowControlBar(QDockWidget* bar, bool show, bool /*delay*/) {
    if (bar == nullptr) {
        return;
    }
    bar->setVisible(show);
    // A floating bar is a window of its own and may lie behind others, so showing it is not enough
    // to bring it into view.
    if (show && bar->isFloating()) {
        bar->raise();
    }
}

bool MainFrame::mayTakeFocus() const {
    // The focus may sit in a control deep inside a set, so the search climbs through the parents
    // and the nearest enclosing set decides. With no focused widget, or none inside a set, the
    // answer is yes.
    for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
        if (const auto* set = dynamic_cast<const CAdUiPaletteSet*>(widget)) {
            return set->mayTakeFocus();
        }
    }
    return true;
}

void MainFrame::returnFocusToDrawing() {
    if (mayTakeFocus()) {
        acedGetAcadDwgView()->SetFocus();
    }
}

void MainFrame::destroyPaletteSets() {
    // findChildren searches recursively and returns a finished list, so the loop does not walk the
    // live child list while windows are destroyed.
    for (QDockWidget* dock : window_.findChildren<QDockWidget*>()) {
        if (auto* set = dynamic_cast<CAdUiPaletteSet*>(dock)) {
            set->DestroyWindow();
        }
    }
}

MainFrame* MainFrame::current() {
    return installedFrame;
}

MainFrame* MainFrame::install(MainFrame* frame) {
    MainFrame* previous = installedFrame;
    installedFrame = frame;
    return previous;
}

} // namespace gui

gui::MainFrame* acedGetAcadFrame() {
    return gui::MainFrame::current();
}
