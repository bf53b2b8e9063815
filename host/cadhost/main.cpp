// cadhost: the host program. With --script it opens the drawings, loads the modules registered
// for start-up, runs the script headless and prints the command line on standard output.
#include "host/core/ap/Application.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/ap/Text.h"
#include "host/core/ed/CommandLine.h"

#include <cstdio>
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
    std::fprintf(stderr, "usage: cadhost --script FILE [--release R18.2] [--product ACAD-A001:804] "
                         "[DRAWING ...]\n");
}

// Nothing when the arguments cannot be understood (the reason is printed).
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

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        usage();
        return kUsageError;
    }
    if (!options->script) {
        std::fprintf(stderr, "cadhost: the graphical user interface is not built yet; "
                             "run cadhost --script FILE [DRAWING ...]\n");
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
    const std::optional<std::u16string> script = readScript(*options->script);
    if (!script) {
        std::fprintf(stderr, "cadhost: the script \"%s\" cannot be read\n",
                     options->script->c_str());
        return kUsageError;
    }

    ed::StreamCommandLine commandLine(stdout);
    ap::Application app(*identity);
    app.editor().setCommandLine(&commandLine);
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
    ap::ScriptRunner runner(app);
    const bool ran = runner.run(*script);
    app.print(u"\n");
    return opened && ran ? 0 : kScriptFailed;
}
