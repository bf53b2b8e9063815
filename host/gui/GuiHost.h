// gui::GuiHost: the host's GUI assembled over the application: the main window, the editor's
// GUI pieces (input, command line, drawing view, context), the document tabs, the host's
// commands, the main frame and the automation objects of the menus.
#pragma once

#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/gui/CommandRunner.h"
#include "host/gui/GuiInputSource.h"
#include "host/gui/QtDialogs.h"
#include "host/gui/QtTextMeasurer.h"
#include "host/gui/ScreenContext.h"
#include "host/gui/automation/WinApp.h"
#include "host/gui/palette/MainFrame.h"

#include <QSize>
#include <memory>
#include <optional>
#include <string_view>

namespace gui {

class CommandLine;
class DocumentTabs;
class DrawingWidget;
class MainWindow;

struct GuiOptions {
    // Qt's message boxes and file dialogs answer the platform's questions (off for scripts,
    // whose runner answers them, and for tests, which install their own).
    bool qtDialogs = true;
    // The window's geometry is kept in the host's roamable root folder ("window.ini").
    bool rememberGeometry = true;
    // The drawing view's fixed size (scripts: the headless screen, 1600 x 900, whatever else
    // the window shows); none: it follows the window.
    std::optional<QSize> viewSize;
    // Everything the command line shows is also written here (scripts: standard output).
    ed::CommandLineSink* alsoPrintTo = nullptr;
    // The drawing view renders only for a picture of the window (scripts: nobody looks at
    // the screen, and a large map's frame costs more than opening it).
    bool renderOnlyForPictures = false;
};

// One at a time, made after the application and destroyed before it (it borrows the
// application and gives the editor back its own pieces when it goes). While it exists the
// editor takes its answers from the GUI (a script runner replaces them for its run), prints
// to the command line widget, focuses the drawing view and tells the view what it changes;
// acedGetAcadFrame() and acedGetAcadWinApp() answer; the host's commands and BROWSER are
// registered (group "CADHOST", removed again on destruction); texts' extents are measured in
// Qt's fonts (db::textMeasurer).
class GuiHost {
public:
    GuiHost(ap::Application& app, const GuiOptions& options);
    ~GuiHost();
    GuiHost(const GuiHost&) = delete;
    GuiHost& operator=(const GuiHost&) = delete;

    ap::Application& application() const { return app_; }
    MainWindow& window() const { return *window_; }
    DrawingWidget& view() const;
    CommandLine& commandLine() const;
    GuiInputSource& input() { return *input_; }
    CommandRunner& commands() { return *runner_; }

    // The registration point of the palette automation: "-UI ..." lines entered at the command
    // line go to handler (without one they are refused with a message).
    void setUiCommandHandler(CommandRunner::UiHandler handler);

private:
    // The command line widget and, when given, another sink.
    class CommandLineOutput : public ed::CommandLineSink {
    public:
        CommandLineOutput(ed::CommandLineSink& widget, ed::CommandLineSink* also)
            : widget_(widget), also_(also) {}
        void write(std::u16string_view text) override;

    private:
        ed::CommandLineSink& widget_;
        ed::CommandLineSink* also_;
    };

    void connectWidgets();
    void installMenuActions();

    ap::Application& app_;
    ed::Editor& editor_;
    ed::EditorContext& documentContext_;
    ed::InputSource* previousSource_;
    ed::CommandLineSink* previousCommandLine_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ScreenContext> screenContext_;
    std::unique_ptr<CommandLineOutput> output_;
    std::unique_ptr<GuiInputSource> input_;
    std::unique_ptr<CommandRunner> runner_;
    std::unique_ptr<DocumentTabs> tabs_;
    QtDialogs qtDialogs_;
    std::optional<platform::dialogs::InstalledUserDialogs> installedDialogs_;
    // Texts' extents measured in the fonts the view draws them in.
    QtTextMeasurer textMeasurer_;
    db::InstalledTextMeasurer installedMeasurer_{textMeasurer_};
    std::unique_ptr<MainFrame> frame_;
    std::optional<MainFrameInstallation> frameInstallation_;
    std::unique_ptr<automation::WinApp> winApp_;
    std::optional<automation::WinAppInstallation> winAppInstallation_;
};

} // namespace gui
