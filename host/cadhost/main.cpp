// cadhost: the host program. It opens its window with the drawings given; with --script it
// builds the same window on Qt's offscreen platform, runs the script through it and prints the
// command line on standard output.
#include "host/core/ap/Application.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/ap/Text.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/Viewport.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "host/gui/automation/UiCommands.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kScriptFailed = 1;
constexpr int kUsageError = 2;

struct Options {
    std::optional<std::string> script;
    std::vector<std::string> drawings;
    std::string release = "R18.2";
    std::string product = "ACAD-A001:804";
};

void usage() {
    std::fprintf(stderr, "usage: cadhost [--script FILE] [--release R18.2] "
                         "[--product ACAD-A001:804] [DRAWING ...]\n");
}

// Nothing when the arguments cannot be understood (the reason is printed). Qt's own options
// (-platform and the like) are gone by now: QApplication took them.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cadhost: %s needs a value\n", argv[i]);
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (argument == "--script") {
            std::string file;
            if (!value(file)) {
                return std::nullopt;
            }
            options.script = file;
        } else if (argument == "--release") {
            if (!value(options.release)) {
                return std::nullopt;
            }
        } else if (argument == "--product") {
            if (!value(options.product)) {
                return std::nullopt;
            }
        } else if (argument.starts_with("--")) {
            std::fprintf(stderr, "cadhost: unknown option %s\n", argv[i]);
            return std::nullopt;
        } else {
            options.drawings.emplace_back(argument);
        }
    }
    return options;
}

// The script's text: UTF-8, with or without a byte-order mark. Nothing when it cannot be read.
std::optional<std::u16string> readScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        return std::nullopt;
    }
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

// Qt's notes that the offscreen platform lacks what a screen has (size hints, raising windows)
// and that there is no runtime folder: true of every run without a display, and of no use in
// the script's output. Everything else Qt reports goes to standard error as usual.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

int main(int argc, char** argv) {
    const bool scripted = hasArgument(argc, argv, "--script");
    const bool platformChosen = isSet("QT_QPA_PLATFORM") || hasArgument(argc, argv, "-platform");
    if (scripted && !platformChosen) {
        // The same window, without a screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(quietOffscreenNotes);
    } else if (!scripted && !platformChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "cadhost: there is no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set); run cadhost --script FILE "
                             "[DRAWING ...] to work without one\n");
        return kUsageError;
    }
    QApplication qt(argc, argv);
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        usage();
        return kUsageError;
    }
    const auto identity =
        ap::makeHostIdentity(ap::utf16(options->release), ap::utf16(options->product));
    if (!identity) {
        std::fprintf(stderr,
                     "cadhost: \"%s\" \"%s\" is not a release (R<major>.<minor>) and a "
                     "product key\n",
                     options->release.c_str(), options->product.c_str());
        return kUsageError;
    }
    std::optional<std::u16string> script;
    if (options->script) {
        script = readScript(*options->script);
        if (!script) {
            std::fprintf(stderr, "cadhost: the script \"%s\" cannot be read\n",
                         options->script->c_str());
            return kUsageError;
        }
    }

    ed::StreamCommandLine standardOutput(stdout);
    ap::Application app(*identity);
    gui::GuiOptions guiOptions;
    if (script) {
        guiOptions.qtDialogs = false;
        guiOptions.rememberGeometry = false;
        guiOptions.viewSize =
            QSize(ed::Viewport::kHeadlessScreenWidth, ed::Viewport::kHeadlessScreenHeight);
        guiOptions.alsoPrintTo = &standardOutput;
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
    for (const std::string& drawing : options->drawings) {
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
