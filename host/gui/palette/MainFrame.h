// gui::MainFrame: the host's main window as the plug-in sees it (acedGetAcadFrame()): the owner
// of palette sets, where they dock, shown and hidden, and who may take the keyboard focus back
// to the drawing.
#pragma once

class QDockWidget;
class QMainWindow;
class CAdUiPaletteSet;

namespace gui {

// Borrows the main window, which must outlive it. The main window's owner makes one and
// installs it (MainFrameInstallation) for acedGetAcadFrame(); destroying it destroys the
// windows of the palette sets of the main window (CAdUiPaletteSet::DestroyWindow, so that
// they save their placement while the main window still stands) without deleting the sets,
// which belong to whoever made them.
class MainFrame {
public:
    explicit MainFrame(QMainWindow& window);
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    QMainWindow& window() const { return window_; }

    // Shows or hides the bar (a palette set or another dock widget) where it stands: docked or
    // floating. delay is accepted and not needed: Qt lays the main window out after the call
    // anyway. A null bar is ignored.
    void ShowControlBar(QDockWidget* bar, bool show, bool delay);

    // Whether the host may move the keyboard focus from where it is to the drawing: always,
    // unless the focus is in a palette set that says no (CAdUiPaletteSet::mayTakeFocus).
    bool mayTakeFocus() const;
    // Gives the drawing view the focus (acedGetAcadDwgView()->SetFocus()) when mayTakeFocus.
    void returnFocusToDrawing();

    // DestroyWindow of every palette set of the main window.
    void destroyPaletteSets();

    // The installed frame, or null (no main window: a headless host without palettes).
    static MainFrame* current();
    // Installs frame (null: none) and returns the one installed before.
    static MainFrame* install(MainFrame* frame);

private:
    QMainWindow& window_;
};

// Installs a frame for a scope and puts the previous one back.
class MainFrameInstallation {
public:
    explicit MainFrameInstallation(MainFrame& frame) : previous_(MainFrame::install(&frame)) {}
    ~MainFrameInstallation() { MainFrame::install(previous_); }
    MainFrameInstallation(const MainFrameInstallation&) = delete;
    MainFrameInstallation& operator=(const MainFrameInstallation&) = delete;

private:
    MainFrame* previous_;
};

} // namespace gui

// The installed main frame; null when there is none.
gui::MainFrame* acedGetAcadFrame();
