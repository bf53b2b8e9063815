// Walks the tree once for the targets its CMake files define, then judges every include and
// every link against the row of the file that holds it.
#include "tools/layercheck/LayerCheck.h"

#include "tools/layercheck/SourceScan.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

namespace layercheck {
namespace {

namespace fs = std::filesystem;

// Judges the tree in two passes over one sorted file list. The first parses the CMake files and
// records which folder defines each target; the second holds the includes and links of each file
// against its row. The passes can't be merged, since a CMake file may link a target that a later
// file defines. Paths are kept relative to the root with '/' and folders keep their closing slash,
// so both can be matched directly against the items of the table. Findings gather in one result,
// which is sorted and handed out at the end.
struct SourceFile {
    std::string path; // from the top of the tree
    bool cmake = false;
};

bool isCppFile(const fs::path& file) {
    static const std::array<std::string_view, 5> kExtensions{".h", ".hpp", ".cpp", ".cc", ".c"};
    const std::string extension = file.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

bool isCMakeFile(const fs::path& file) {
    return file.filename() == "CMakeLists.txt" || file.extension() == ".cmake";
}

// Binary mode keeps the line ends as they are on disk, and the scanners cope with '\r' themselves.
// A file that can't be opened reads as empty text, so it yields no includes and no commands.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "plugin/frame/" for "plugin/frame/DocData.h".
std::string folderOf(std::string_view path) {
    // The slash stays on the result because folder items match by prefix: "host/" must not match
    // "hostile/a.h". A file at the top of the tree has the folder "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text.empty() ? "nothing beyond its own folder" : text;
}

// Needs at least one folder in the row, which readLayerTable guarantees by refusing rows without
// any. The result reads like: row "host/api/" (docs/architecture.md:42).
std::string rowName(const Row& row) {
    return "row \"" + row.folders.front() + "\" (" + std::string(kTableFile) + ":" +
           std::to_string(row.line) + ")";
}

// The item goes first and the name second; itemMatches gives a closing '/' or '*' a meaning only
// in the item, so swapping them changes the answer.
bool anyMatches(const std::vector<std::string>& items, std::string_view name) {
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& item) { return itemMatches(item, name); });
}

// Serves for a single run(), which fills the members step by step and moves the result out at the
// end.
class TreeCheck {
public:
    TreeCheck(const fs::path& root, const LayerTable& table)
        : root_(root), table_(table), tops_(table.topFolders()) {}

    CheckResult run() {
        collectFiles();
        for (const SourceFile& file : files_) {
            if (file.cmake) {
                // The parsed commands are kept by path, because checkLinks needs them again in the
                // second pass and would otherwise have to read the file twice.
                commands_[file.path] = readCMakeCommands(readText(root_ / file.path));
                collectTargets(file.path);
            }
        }
        for (const SourceFile& file : files_) {
            const Row* row = table_.rowFor(file.path);
            if (row == nullptr) {
                add(file.path, 0, "no row of the layer table holds this file");
            } else if (file.cmake) {
                checkLinks(file.path, *row);
            } else {
                checkIncludes(file.path, *row);
            }
        }
        checkRowsExist();
        std::sort(result_.violations.begin(), result_.violations.end(),
                  [](const Violation& a, const Violation& b) {
                      return a.file != b.file ? a.file < b.file : a.line < b.line;
                  });
        // A member is not moved implicitly on return, hence the explicit move. It leaves result_
        // spent.
        return std::move(result_);
    }

private:
    void add(std::string file, std::size_t line, std::string message) {
        result_.violations.push_back({std::move(file), line, std::move(message)});
    }

    // Folders go into the read list as well as files: adding a file changes its folder but none of
    // the files already listed, and a build step must notice that too.
    void collectFiles() {
        result_.read.push_back(root_ / kTableFile);
        for (const std::string& top : tops_) {
            std::error_code error;
            // A top folder that isn't there is passed over here; checkRowsExist reports it unless
            // its row is marked planned.
            if (!fs::is_directory(root_ / top, error)) {
                continue;
            }
            result_.read.push_back(root_ / top);
            // The overloads taking an error code report a failure instead of throwing, and a
            // failed step ends the walk of this top folder.
            for (auto it = fs::recursive_directory_iterator(root_ / top, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
                const fs::path& path = it->path();
                if (it->is_directory(error)) {
                    result_.read.push_back(path);
                } else if (isCppFile(path) || isCMakeFile(path)) {
                    result_.read.push_back(path);
                    files_.push_back(
                        {path.lexically_relative(root_).generic_string(), isCMakeFile(path)});
                }
            }
        }
        // Directory iteration has no fixed order. Sorting makes runs repeatable and also settles
        // which file wins when two define the same target name.
        std::sort(files_.begin(), files_.end(),
                  [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    }

    void collectTargets(const std::string& cmakeFile) {
        static const std::array<std::string_view, 5> kDefining{
            "add_library", "add_executable", "add_custom_target", "kzp_add_test", "kzp_add_module"};
        for (const CMakeCommand& command : commands_[cmakeFile]) {
            // The reader has already put command names in lower case, so plain comparison is
            // enough. A name containing '$' depends on a variable whose value isn't known here, so
            // it is left out.
            if (std::find(kDefining.begin(), kDefining.end(), command.name) != kDefining.end() &&
                !command.arguments.empty() &&
                command.arguments.front().text.find('$') == std::string::npos) {
                // emplace keeps an existing entry: the first definition in path order stays.
                targets_.emplace(command.arguments.front().text, folderOf(cmakeFile));
            }
        }
    }

    // The file of the tree an include names, from the top of the tree; none for a file from
    // outside (the standard library, Qt, GoogleTest).
    std::optional<std::string> includedFile(const std::string& including,
                                            const std::string& written) const {
        // Beside the including file first: "SourceScan.h" in "tools/layercheck/LayerCheck.cpp"
        // becomes "tools/layercheck/SourceScan.h". Normalizing folds any ".." away, so one still
        // in front means the path leaves the tree. The empty test must come before begin() is
        // dereferenced.
        const fs::path beside = (fs::path(folderOf(including)) / written).lexically_normal();
        std::error_code error;
        if (!beside.empty() && *beside.begin() != ".." &&
            fs::is_regular_file(root_ / beside, error)) {
            return beside.generic_string();
        }
        // From the top of the tree, only the first folder decides; the file need not exist, so an
        // include of a missing file is still judged.
        const std::string first = written.substr(0, written.find('/'));
        if (written.find('/') != std::string::npos &&
            std::find(tops_.begin(), tops_.end(), first) != tops_.end()) {
            return fs::path(written).lexically_normal().generic_string();
        }
        return std::nullopt;
    }

    void checkIncludes(const std::string& file, const Row& row) {
        const std::string own = folderOf(file);
        for (const Include& include : findIncludes(readText(root_ / file))) {
            const std::optional<std::string> target = includedFile(file, include.path);
            // Own folder means exactly that folder: a file in "plugin/frame/" that includes one
            // from "plugin/frame/ui/" needs an item in its row.
            if (!target || folderOf(*target) == own || anyMatches(row.includes, *target)) {
                continue;
            }
            add(file, include.line,
                "includes \"" + include.path + "\", which " + rowName(row) +
                    " does not allow; it allows " + listed(row.includes));
        }
    }

    // The libraries a command links, with their lines.
    static std::vector<CMakeArgument> linkedBy(const CMakeCommand& command) {
        static const std::array<std::string_view, 9> kKeywords{
            "PUBLIC",      "PRIVATE",      "INTERFACE",
            "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES",
            "debug",       "optimized",    "general"};
        std::vector<CMakeArgument> linked;
        if (command.name == "target_link_libraries") {
            // Argument 0 is the target being linked to, not a library, so the loop starts at 1.
            for (std::size_t i = 1; i < command.arguments.size(); ++i) {
                const CMakeArgument& argument = command.arguments[i];
                if (std::find(kKeywords.begin(), kKeywords.end(), argument.text) ==
                    kKeywords.end()) {
                    linked.push_back(argument);
                }
            }
        } else if (command.name == "kzp_add_test") {
            // Collects only what follows LIBS, until SOURCES switches it off again.
            // "kzp_add_test(t SOURCES a.cpp LIBS x y)" gives x and y; the name t comes before
            // either keyword and is skipped.
            bool inLibs = false;
            for (const CMakeArgument& argument : command.arguments) {
                if (argument.text == "SOURCES" || argument.text == "LIBS") {
                    inLibs = argument.text == "LIBS";
                } else if (inLibs) {
                    linked.push_back(argument);
                }
            }
        }
        return linked;
    }

    void checkLinks(const std::string& file, const Row& row) {
        const std::string own = folderOf(file);
        for (const CMakeCommand& command : commands_[file]) {
            for (const CMakeArgument& linked : linkedBy(command)) {
                const std::string& name = linked.text;
                if (name.empty() || name.find("${") != std::string::npos ||
                    name.find("$<") != std::string::npos) {
                    continue;
                }
                const auto target = targets_.find(name);
                // A target of the tree passes by its own folder, by name or by its defining
                // folder: one named "host_api" and defined in "host/api/" is allowed by the items
                // "host_api", "host/api/" or "host/". A name not found among the targets counts as
                // a library from outside and can pass by name alone, as "Qt6::Core" does with
                // "Qt6::*".
                const bool allowed = target != targets_.end()
                                         ? target->second == own || anyMatches(row.links, name) ||
                                               anyMatches(row.links, target->second)
                                         : anyMatches(row.links, name);
                if (allowed) {
                    continue;
                }
                const std::string what =
                    target != targets_.end() ? name + " (" + target->second + ")" : name;
                // front() is valid here, since a command without arguments yields no linked
                // libraries.
                add(file, linked.line,
                    command.arguments.front().text + " links " + what + ", which " + rowName(row) +
                        " does not allow; it allows " + listed(row.links));
            }
        }
    }

    // Keeps the table honest after a folder is renamed or removed. The finding points at the row's
    // line in the table's file, not at a source file.
    void checkRowsExist() {
        for (const Row& row : table_.rows) {
            if (row.planned) {
                continue;
            }
            for (const std::string& folder : row.folders) {
                std::error_code error;
                if (!fs::exists(root_ / folder, error)) {
                    add(std::string(kTableFile), row.line,
                        "the row's \"" + folder +
                            "\" names nothing in the tree (mark the row planned, or mend it)");
                }
            }
        }
    }

    const fs::path root_;
    // Held by reference, and rowFor returns pointers into it, so the table must outlive the check
    // and stay unchanged during it.
    const LayerTable& table_;
    const std::vector<std::string> tops_;
    std::vector<SourceFile> files_;
    std::map<std::string, std::vector<CMakeCommand>> commands_;
    std::map<std::string, std::string> targets_; // name -> the folder of its CMake file
    CheckResult result_;
};

} // namespace

CheckResult checkTree(const std::filesystem::path& root, const LayerTable& table) {
    return TreeCheck(root, table).run();
}

} // namespace layercheck
