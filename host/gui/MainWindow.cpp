// The main window's widgets, menus, status bar and remembered geometry.
#include "host/gui/MainWindow.h"

#include "host/gui/CommandLine.h"
#include "host/gui/DrawingWidget.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace gui {
namespace {

// A window without a remembered geometry takes this share of the screen's width and height.
constexpr double kFirstRunShare = 0.8;
// ... and its command line shows about this many lines.
constexpr int kFirstRunCommandLines = 8;

} // namespace

// The view is created in the body because it needs the central widget as its parent. The command
// line, tabs and label start without a parent and get one when they are put into the dock, layout
// and status bar; from then on Qt deletes them with the window.
MainWindow::MainWindow(ed::EditorContext& drawing, QWidget* parent)
    : QMainWindow(parent), view_(nullptr), commandLine_(new CommandLine),
      commandLineDock_(new QDockWidget(tr("Command Line"), this)), tabs_(new QTabBar),
      coordinates_(new QLabel) {
    setWindowTitle(QStringLiteral("cadhost"));
    setObjectName(QStringLiteral("MainWindow"));
    auto* centre = new QWidget;
    view_ = new DrawingWidget(drawing, centre);
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    tabs_->setTabsClosable(true);
    // A click on a tab must not take the keyboard away from the widget that has it.
    tabs_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    // The stretch of 1 gives the view all the height that the tab bar leaves.
    layout->addWidget(view_, 1);
    setCentralWidget(centre);

    // saveState and restoreState recognise a dock by its object name, so a changed name loses the
    // position users have stored.
    commandLineDock_->setObjectName(QStringLiteral("CommandLine"));
    commandLineDock_->setWidget(commandLine_);
    addDockWidget(Qt::BottomDockWidgetArea, commandLineDock_);
    setDockNestingEnabled(true);

    coordinates_->setMinimumWidth(280);
    statusBar()->addWidget(coordinates_);
    // The items exist before they have actions; until setMenuActions is called, choosing one does
    // nothing.
    buildMenus();
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addItem(file, tr("&New"), QKeySequence::New, &MenuActions::newDrawing);
    addItem(file, tr("&Open..."), QKeySequence::Open, &MenuActions::open);
    addItem(file, tr("&Save"), QKeySequence::Save, &MenuActions::save);
    addItem(file, tr("Save &As..."), QKeySequence::SaveAs, &MenuActions::saveAs);
    addItem(file, tr("&Close"), QKeySequence::Close, &MenuActions::close);
    file->addSeparator();
    addItem(file, tr("E&xit"), QKeySequence::Quit, &MenuActions::exit);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    // An empty key sequence leaves the item without a shortcut.
    addItem(view, tr("Zoom &Extents"), QKeySequence(), &MenuActions::zoomExtents);
    addItem(view, tr("Zoom &Window"), QKeySequence(), &MenuActions::zoomWindow);
    addItem(view, tr("&Pan"), QKeySequence(), &MenuActions::pan);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    addItem(tools, tr("&Load Application..."), QKeySequence(), &MenuActions::loadApplication);
}

// slot names a member of MenuActions, not a function. It is looked up in actions_ when the item is
// chosen, so the actions can be set or replaced after the menus are built.
QAction* MainWindow::addItem(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                             std::function<void()> MenuActions::*slot) {
    QAction* action = menu->addAction(text);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, slot] {
        // Calling an empty std::function would throw, so an item without an action is passed over.
        if (actions_.*slot) {
            (actions_.*slot)();
        }
    });
    return action;
}

// Replaces the whole set: a member left empty switches its item off, even if it had an action
// before.
void MainWindow::setMenuActions(MenuActions actions) {
    actions_ = std::move(actions);
}

// Compares the shown, translated texts without their marks, so "Save &As..." is found as "Save
// As". Only the direct entries of a top menu are searched, not submenus.
QAction* MainWindow::menuItem(const QString& menu, const QString& item) const {
    auto plain = [](QString text) {
        text.remove(u'&');
        if (text.endsWith(QStringLiteral("..."))) {
            text.chop(3);
        }
        return text;
    };
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() == nullptr || plain(top->text()) != menu) {
            continue;
        }
        for (QAction* action : top->menu()->actions()) {
            if (plain(action->text()) == item) {
                return action;
            }
        }
    }
    return nullptr;
}

// Call this once the docks exist, because restoreState places only those it finds by name. The
// file name is kept for closeEvent, which writes the same two keys.
void MainWindow::rememberGeometryIn(const QString& settingsFile) {
    settingsFile_ = settingsFile;
    if (settingsFile_.isEmpty()) {
        return;
    }
    QSettings settings(settingsFile_, QSettings::IniFormat);
    // A missing key gives an empty byte array, which restoreGeometry refuses just as it does
    // damaged data, so both cases get the first-run layout.
    if (!restoreGeometry(settings.value(QStringLiteral("MainWindow/geometry")).toByteArray())) {
        // The first run: most of the screen, in its middle.
        const QRect available = screen()->availableGeometry();
        // An available area of 1920 x 1040 gives a window of 1536 x 832.
        const QSize size(static_cast<int>(available.width() * kFirstRunShare),
                         static_cast<int>(available.height() * kFirstRunShare));
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
        // The command line a few lines high, the drawing the rest.
        resizeDocks({commandLineDock_}, {fontMetrics().lineSpacing() * kFirstRunCommandLines},
                    Qt::Vertical);
    }
    // Comes after the geometry, so that the docks are laid out in the window's final size. Without
    // a stored state the call changes nothing, and the first-run layout stays.
    restoreState(settings.value(QStringLiteral("MainWindow/state")).toByteArray());
}

void MainWindow::showCursorPosition(const AcGePoint3d& point) {
    coordinates_->setText(QStringLiteral("%1, %2, %3")
                              .arg(point.x, 0, 'f', 4)
                              .arg(point.y, 0, 'f', 4)
                              .arg(point.z, 0, 'f', 4));
}

// Reads the label back, so the text is empty until showCursorPosition is first called.
QString MainWindow::cursorPositionText() const {
    return coordinates_->text();
}

// The handler runs first, so that waiting prompts are cancelled before anything else. The event is
// accepted in every case: the handler cannot keep the window open.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        closing_();
    }
    if (!settingsFile_.isEmpty()) {
        // The settings reach the file at the latest when this object is destroyed at the end of
        // the block.
        QSettings settings(settingsFile_, QSettings::IniFormat);
        settings.setValue(QStringLiteral("MainWindow/geometry"), saveGeometry());
        settings.setValue(QStringLiteral("MainWindow/state"), saveState());
    }
    event->accept();
}

} // namespace gui
