// Listing a fuzzer's kept inputs.
#include "tests/support/FuzzInputs.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace testsupport {

// Gathers the regular files lying directly in a fuzz target's two folders and turns such a path
// into a test name. The paths are sorted because directory iteration has no defined order.
std::vector<std::filesystem::path> fuzzInputs(std::string_view target) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(KZP_SOURCE_DIR) / "fuzz" / target;
    for (const char* kept : {"corpus", "found"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder / kept, error)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The folder's name goes in front so that files of the same name in the two folders stay apart:
// corpus/a-1.bin gives corpus_a_1_bin.
std::string fuzzInputName(const std::filesystem::path& input) {
    std::string name = input.parent_path().filename().string() + "_" + input.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace testsupport
