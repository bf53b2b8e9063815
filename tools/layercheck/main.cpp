// layercheck [--depfile FILE --stamp FILE] ROOT: checks the tree at ROOT against its layer table
// and prints every violation as "file:line: message". Exit status 0 when the tree keeps the
// table, 1 when it does not, 2 when the table cannot be read or the arguments are wrong. As a
// build step it touches the stamp on success and writes the dependencies (every file and folder
// it read) for the build tool to run it again when one of them changes.
#include "tools/layercheck/LayerCheck.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Arguments {
    fs::path root;
    fs::path depfile;
    fs::path stamp;
};

bool parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--depfile" || argument == "--stamp") && i + 1 < argc) {
            (argument == "--depfile" ? arguments.depfile : arguments.stamp) = argv[++i];
        } else if (!argument.starts_with("--") && arguments.root.empty()) {
            arguments.root = argument;
        } else {
            return false;
        }
    }
    return !arguments.root.empty() && arguments.depfile.empty() == arguments.stamp.empty();
}

// A path as a depfile holds it: blanks, '#' and '$' escaped as the build tools read them.
std::string depfilePath(const fs::path& path) {
    std::string escaped;
    for (const char c : fs::absolute(path).lexically_normal().string()) {
        if (c == ' ' || c == '#') {
            escaped += '\\';
        } else if (c == '$') {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

bool writeDependencies(const Arguments& arguments, const std::vector<fs::path>& read) {
    std::ofstream depfile(arguments.depfile, std::ios::binary | std::ios::trunc);
    depfile << depfilePath(arguments.stamp) << ":";
    for (const fs::path& path : read) {
        depfile << " \\\n  " << depfilePath(path);
    }
    depfile << "\n";
    std::ofstream stamp(arguments.stamp, std::ios::binary | std::ios::trunc);
    return depfile.good() && stamp.good();
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        std::fputs("usage: layercheck [--depfile FILE --stamp FILE] ROOT\n", stderr);
        return 2;
    }
    const fs::path tableFile = arguments.root / layercheck::kTableFile;
    std::ifstream in(tableFile, std::ios::binary);
    if (!in.is_open()) {
        std::fprintf(stderr, "layercheck: %s cannot be read\n", tableFile.c_str());
        return 2;
    }
    const std::string markdown{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const std::optional<layercheck::LayerTable> table = layercheck::readLayerTable(markdown, error);
    if (!table) {
        std::fprintf(stderr, "layercheck: %s: %s\n", tableFile.c_str(), error.c_str());
        return 2;
    }
    const layercheck::CheckResult result = layercheck::checkTree(arguments.root, *table);
    for (const layercheck::Violation& violation : result.violations) {
        if (violation.line > 0) {
            std::fprintf(stderr, "%s:%zu: %s\n", violation.file.c_str(), violation.line,
                         violation.message.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", violation.file.c_str(), violation.message.c_str());
        }
    }
    if (!result.violations.empty()) {
        std::fprintf(stderr, "layercheck: the tree breaks the layer table of %s (%zu above)\n",
                     std::string(layercheck::kTableFile).c_str(), result.violations.size());
        std::error_code ignored;
        if (!arguments.stamp.empty()) {
            fs::remove(arguments.stamp, ignored);
        }
        return 1;
    }
    if (!arguments.stamp.empty() && !writeDependencies(arguments, result.read)) {
        std::fprintf(stderr, "layercheck: %s cannot be written\n", arguments.depfile.c_str());
        return 2;
    }
    return 0;
}
