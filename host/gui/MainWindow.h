// gui::MainWindow: the host's main window: menus, the drawings' tabs over the drawing view, the
// command line, the cursor's coordinates, and the dock areas where palettes go.
#pragma once

#include "host/core/ed/EditorContext.h"
#include "host/core/ge/Point3d.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class QDockWidget;
class QLabel;
class QTabBar;

namespace gui {

class CommandLine;
class DrawingWidget;

// The menu bar holds File (New, Open, Save, Save As, Close, Exit), View (Zoom Extents, Zoom
// Window, Pan) and Tools (Load Application); others add theirs after them (the automation
// objects of the menus work on menuBar()). The drawing view is the central widget under the
// tab bar; the command line is a dock widget at the bottom; every side is a dock area, for
// the palette sets and for the command line, which the user may move or float.
class MainWindow : public QMainWindow {
public:
    // What the menu items do.
    struct MenuActions {
        std::function<void()> newDrawing, open, save, saveAs, close, exit;
        std::function<void()> zoomExtents, zoomWindow, pan;
        std::function<void()> loadApplication;
    };

    // The view shows drawing (the document layer's context), which must outlive the window.
    explicit MainWindow(ed::EditorContext& drawing, QWidget* parent = nullptr);

    DrawingWidget& view() const { return *view_; }
    CommandLine& commandLine() const { return *commandLine_; }
    QDockWidget& commandLineDock() const { return *commandLineDock_; }
    QTabBar& tabs() const { return *tabs_; }

    void setMenuActions(MenuActions actions);
    // The menu item of a menu by its text without '&' ("File", "Save As"); null if none.
    QAction* menuItem(const QString& menu, const QString& item) const;

    // Called before the window closes (prompts that wait are cancelled there).
    void setCloseHandler(std::function<void()> handler) { closing_ = std::move(handler); }

    // Geometry and dock state kept in an INI file: read back now, written when the window
    // closes; a file without them (the first run) places the window over most of the screen.
    // An empty name keeps nothing.
    void rememberGeometryIn(const QString& settingsFile);

    void showCursorPosition(const AcGePoint3d& point);
    QString cursorPositionText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                     std::function<void()> MenuActions::*slot);

    DrawingWidget* view_;
    CommandLine* commandLine_;
    QDockWidget* commandLineDock_;
    QTabBar* tabs_;
    QLabel* coordinates_;
    MenuActions actions_;
    std::function<void()> closing_;
    QString settingsFile_;
};

} // namespace gui
