// The GUI's pieces made, wired to the editor and to each other, and taken out again.
#include "host/gui/GuiHost.h"

#include "host/core/ap/RoamableFolder.h"
#include "host/core/ap/Zoom.h"
#include "host/gui/CommandLine.h"
#include "host/gui/DocumentTabs.h"
#include "host/gui/DrawingWidget.h"
#include "host/gui/HostCommands.h"
#include "host/gui/MainWindow.h"
#include "host/gui/TextFonts.h"
#include "host/gui/automation/BrowserCommand.h"
#include "host/gui/automation/MacroRunner.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>

namespace gui {
namespace {

// Where the window keeps its geometry; empty when the host has no config folder.
QString settingsFile(const ap::HostIdentity& identity) {
    // No separator is added before the file name, so the folder has to end with one. When the
    // folder can't be had, the empty result goes on to rememberGeometryIn as it is.
    std::u16string folder;
    if (ap::getRoamableRootFolder(identity, folder) != Acad::eOk) {
        return {};
    }
    return QString::fromStdU16String(folder) + QStringLiteral("window.ini");
}

} // namespace

// The widget is written first, then the second sink, which is null when the options name none.
void GuiHost::CommandLineOutput::write(std::u16string_view text) {
    widget_.write(text);
    if (also_ != nullptr) {
        also_->write(text);
    }
}

// The editor's present input source and command line are saved before the body replaces them, and
// its context is taken by reference, so it must not be null. Members initialise in the order the
// class declares them, which lets each piece borrow earlier ones: the screen context and the input
// source need the window's view, and the runner needs the input source.
GuiHost::GuiHost(ap::Application& app, const GuiOptions& options)
    : app_(app), editor_(app.editor()), documentContext_(*app.editor().context()),
      previousSource_(editor_.inputSource()), previousCommandLine_(editor_.commandLine()),
      window_(std::make_unique<MainWindow>(documentContext_)),
      screenContext_(std::make_unique<ScreenContext>(documentContext_, window_->view())),
      output_(std::make_unique<CommandLineOutput>(window_->commandLine(), options.alsoPrintTo)),
      input_(std::make_unique<GuiInputSource>(
          window_->view(), [this](std::u16string_view text) { app_.print(text); })),
      runner_(std::make_unique<CommandRunner>(
          app_, *input_, [this](std::u16string_view text) { app_.print(text); },
          [this] {
              // The line end is printed only when the command line stands in the middle of a line,
              // so what follows starts on a fresh one without leaving blank lines.
              if (window_->commandLine().lineIsOpen()) {
                  app_.print(u"\n");
              }
          })),
      qtDialogs_(window_.get()) {
    installChineseFontFallback();
    editor_.setContext(screenContext_.get());
    editor_.setCommandLine(output_.get());
    editor_.setInputSource(input_.get());
    editor_.setDrawingView(&window_->view());
    // The first callback takes over the view's size before it redraws, while the second only
    // redraws. The third closes the drawing it is given.
    tabs_ = std::make_unique<DocumentTabs>(
        app_.documents(), window_->tabs(),
        [this] {
            window_->view().syncScreenSize();
            window_->view().invalidateDrawing();
        },
        [this] { window_->view().invalidateDrawing(); },
        [this](AcApDocument* doc) { closeDrawing(app_.documents(), *doc); });
    connectWidgets();
    installMenuActions();
    if (options.qtDialogs) {
        installedDialogs_.emplace(qtDialogs_);
    }
    window_->view().setRenderOnlyForPictures(options.renderOnlyForPictures);
    if (options.viewSize) {
        window_->view().setFixedSize(*options.viewSize);
    }
    if (options.rememberGeometry) {
        window_->rememberGeometryIn(settingsFile(app_.identity()));
    }
    // The frame is made before its installation, which refers to it; the destructor resets the two
    // in reverse. The same holds for the menu automation object below, which runs each macro with
    // a MacroRunner of its own.
    frame_ = std::make_unique<MainFrame>(*window_);
    frameInstallation_.emplace(*frame_);
    winApp_ = std::make_unique<automation::WinApp>(
        *window_->menuBar(),
        [this](std::u16string_view macro) { automation::MacroRunner(app_).run(macro); });
    winAppInstallation_.emplace(*winApp_);
    registerHostCommands(app_.commands(), *this);
    automation::registerBrowserCommand(app_.commands());
}

// The input source is shut down first, so that waiting prompts are answered Cancelled and a new
// one returns at once. The commands go next, while the objects they were registered with still
// exist.
GuiHost::~GuiHost() {
    input_->shutDown();
    app_.commands().removeGroup(kHostCommandGroup);
    winAppInstallation_.reset();
    winApp_.reset();
    frameInstallation_.reset();
    frame_.reset();
    installedDialogs_.reset();
    tabs_.reset();
    // Members are destroyed only after this body ends, so the editor has to let go of the view,
    // input source, command line and screen context here, or it would keep pointers to destroyed
    // objects. The view becomes null; the other three return to what they were before
    // construction.
    editor_.setDrawingView(nullptr);
    editor_.setInputSource(previousSource_);
    editor_.setCommandLine(previousCommandLine_);
    editor_.setContext(&documentContext_);
}

DrawingWidget& GuiHost::view() const {
    return window_->view();
}

CommandLine& GuiHost::commandLine() const {
    return window_->commandLine();
}

void GuiHost::setUiCommandHandler(CommandRunner::UiHandler handler) {
    runner_->setUiHandler(std::move(handler));
}

// Typed lines go to the runner, which decides what they mean, while clicks and cancels go straight
// to the input source as answers to the innermost prompt.
void GuiHost::connectWidgets() {
    DrawingWidget& view = window_->view();
    CommandLine& line = window_->commandLine();
    line.setSpaceEndsInput([this] { return input_->spaceEndsInput(); });
    line.setEntered([this](const QString& text) { runner_->enter(text.toStdU16String()); });
    line.setCancelled([this] { input_->answer(ed::Cancelled{}); });
    DrawingWidget::Events events;
    events.pointPicked = [this](const AcGePoint3d& point, bool shift) {
        input_->answer(ed::PointPicked{point, false, shift});
    };
    events.cancelPressed = [this] {
        input_->answer(ed::Cancelled{});
    };
    events.cursorMoved = [this](const AcGePoint3d& point) {
        window_->showCursorPosition(point);
    };
    // Keys pressed in the drawing view are passed to the line edit, so typing works without
    // clicking the command line first. sendEvent delivers at once and does not take ownership of
    // the event.
    events.keyForCommandLine = [&line](QKeyEvent* event) {
        QCoreApplication::sendEvent(&line.input(), event);
    };
    view.setEvents(std::move(events));
    input_->setWaitingChanged([&line] { line.refreshPrompt(); });
    // Closing is final for input: the shut-down flag is never cleared, so every later prompt gets
    // Cancelled without waiting.
    window_->setCloseHandler([this] { input_->shutDown(); });
}

// Most items hand the runner a command name, with the underscore that marks the global,
// language-independent name. Exit closes the window instead, which reaches the close handler.
void GuiHost::installMenuActions() {
    MainWindow::MenuActions actions;
    actions.newDrawing = [this] {
        runner_->run(u"_NEW");
    };
    actions.open = [this] {
        runner_->run(u"_OPEN");
    };
    actions.save = [this] {
        runner_->run(u"_SAVE");
    };
    actions.saveAs = [this] {
        runner_->run(u"_SAVEAS");
    };
    actions.close = [this] {
        runner_->run(u"_CLOSE");
    };
    actions.exit = [this] {
        window_->close();
    };
    actions.zoomExtents = [this] {
        // Zoom and pan give runTransparently both a command line, whose apostrophe marks it as
        // transparent, and a function that does the same work directly on the editor.
        runner_->runTransparently(u"'_ZOOM _E", [this] {
            if (!ap::zoomExtents(editor_)) {
                app_.print(u"\nZOOM: there is nothing to zoom to.\n");
            }
        });
    };
    actions.zoomWindow = [this] {
        runner_->runTransparently(u"'_ZOOM _W", [this] { zoomWindowByPicks(editor_); });
    };
    actions.pan = [this] {
        runner_->runTransparently(u"'_PAN", [this] { panByPicks(editor_); });
    };
    actions.loadApplication = [this] {
        runner_->run(u"_APPLOAD");
    };
    window_->setMenuActions(std::move(actions));
}

} // namespace gui
