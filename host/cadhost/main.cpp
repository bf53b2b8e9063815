// cadhost: the host program. It opens its window with the drawings given (without one, the
// sample map); with --script it builds the same window on Qt's offscreen platform, runs the
// script through it and prints the command line on standard output.
#include "host/cadhost/StartupOptions.h"
#include "host/core/ap/Application.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/ap/Text.h"
#include "host/core/draft/DraftingCommands.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/Viewport.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "host/gui/automation/UiCommands.h"
#include "platform/files/RegularFile.h"
#include "platform/threads/PoolThreads.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kScriptFailed = 1;
constexpr int kUsageError = 2;

void usage() {
    std::fprintf(stderr, "usage: cadhost [--script FILE] [--release R18.2] "
                         "[--product ACAD-A001:804] [DRAWING ...] (cadhost --help tells more)\n");
}

// A script run's standard error is the script's: the toolkit's notes and warnings (that the
// offscreen platform lacks what a screen has, that there is no runtime folder, ...) are not
// printed, its errors are.
void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext& /*context*/,
                       const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}

// The script's text: UTF-8, with or without a byte-order mark. Nothing when it cannot be read,
// with the reason in `why` (a FIFO or a folder is refused at once, not waited on).
std::optional<std::u16string> readScript(const std::string& path, std::string& why) {
    platform::files::FileContent content = platform::files::readRegularFile(path);
    if (!content.bytes) {
        why = std::move(content.error);
        return std::nullopt;
    }
    std::string& bytes = *content.bytes;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
    }
    return ap::utf16(bytes);
}

bool hasArgument(int argc, char** argv, std::string_view wanted) {
    for (int i = 1; i < argc; ++i) {
        if (wanted == argv[i]) {
            return true;
        }
    }
    return false;
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

int main(int argc, char** argv) {
    switch (cadhost::informationRequest(std::vector<std::string_view>(argv + 1, argv + argc))) {
    case cadhost::InformationRequest::help:
        std::fputs(cadhost::helpText().c_str(), stdout);
        return 0;
    case cadhost::InformationRequest::version:
        std::fputs(cadhost::versionText().c_str(), stdout);
        return 0;
    case cadhost::InformationRequest::none:
        break;
    }
    const bool scripted = hasArgument(argc, argv, "--script");
    const bool platformChosen = isSet("QT_QPA_PLATFORM") || hasArgument(argc, argv, "-platform");
    if (scripted && !platformChosen) {
        // The same window, without a screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (!scripted && !platformChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "cadhost: there is no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set); run cadhost --script FILE "
                             "[DRAWING ...] to work without one\n");
        return kUsageError;
    }
    if (scripted) {
        qInstallMessageHandler(toolkitErrorsOnly);
    }
    const platform::threads::PoolThreadsEnd poolThreadsEnd; // after the application goes
    QApplication qt(argc, argv);
    const cadhost::ParsedOptions parsed =
        cadhost::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "cadhost: %s\n", parsed.error.c_str());
        usage();
        return kUsageError;
    }
    const cadhost::StartupOptions& options = *parsed.options;
    std::optional<std::u16string> script;
    if (options.script) {
        std::string why;
        script = readScript(*options.script, why);
        if (!script) {
            std::fprintf(stderr, "cadhost: the script \"%s\" cannot be read: %s\n",
                         options.script->c_str(), why.c_str());
            return kUsageError;
        }
    }

    ed::StreamCommandLine standardOutput(stdout);
    ap::Application app(options.identity);
    const draft::DraftingCommands drafting(app.commands());
    gui::GuiOptions guiOptions;
    if (script) {
        guiOptions.qtDialogs = false;
        guiOptions.rememberGeometry = false;
        guiOptions.viewSize =
            QSize(ed::Viewport::kHeadlessScreenWidth, ed::Viewport::kHeadlessScreenHeight);
        guiOptions.alsoPrintTo = &standardOutput;
        guiOptions.renderOnlyForPictures = true;
    }
    gui::GuiHost gui(app, guiOptions);
    automation::UiCommands uiCommands([&app](std::u16string_view text) { app.print(text); });
    gui.setUiCommandHandler(
        [&uiCommands](std::u16string_view line) { return uiCommands.run(line); });
    gui.window().show();

    app.loadStartupModules();
    bool opened = true;
    const ap::PrintFunction print = [&app](std::u16string_view text) {
        app.print(text);
    };
    std::vector<std::string> drawings = options.drawings;
    if (!script && drawings.empty()) {
        // A first look at the program: the sample map, as its installation keeps it.
        const std::filesystem::path sample =
            cadhost::sampleDrawing(QCoreApplication::applicationDirPath().toStdString());
        if (std::filesystem::is_regular_file(sample)) {
            drawings.push_back(sample.string());
        } else {
            const std::string missing = "cadhost: the sample map \"" + sample.string() +
                                        "\" is missing; open a drawing with File > Open, or "
                                        "give one: cadhost DRAWING.dxf\n";
            std::fputs(missing.c_str(), stderr);
            app.print(ap::utf16("\n" + missing.substr(std::strlen("cadhost: "))));
        }
    }
    for (const std::string& drawing : drawings) {
        if (ap::openDrawing(app.documents(), ap::utf16(drawing), print) == nullptr) {
            opened = false;
        }
    }
    if (!script) {
        return QApplication::exec();
    }
    QCoreApplication::processEvents();
    ap::ScriptRunner runner(app);
    runner.setUiHandler([&uiCommands](std::u16string_view line) { return uiCommands.run(line); });
    const bool ran = runner.run(*script);
    app.print(u"\n");
    return opened && ran ? 0 : kScriptFailed;
}
