// Test files and outside commands.
#include "tests/host/core/dxf/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace dxf::test {
namespace {

// Locates the drawings that tests read and runs shell commands on them. Paths are joined onto the
// roots KZP_SHARED_DIR and KZP_SOURCE_DIR without a check that they exist; only sharedDrawings
// looks at the disk. A caller puts each path through quote before building the command line for
// run.
std::filesystem::path shared() {
    return KZP_SHARED_DIR;
}

} // namespace

std::vector<std::filesystem::path> sharedDrawings() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"data/real", "data/terrain"}) {
        for (const auto& entry : std::filesystem::directory_iterator(shared() / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".dxf" || ext == ".DXF")) {
                files.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no defined order; sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::filesystem::path realDrawing(const std::string& name) {
    return shared() / "data/real" / name;
}

std::filesystem::path terrainDrawing(const std::string& name) {
    return shared() / "data/terrain" / name;
}

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(KZP_SOURCE_DIR) / "tests/host/core/dxf/data" / name;
}

CommandResult run(const std::string& commandLine) {
    CommandResult result;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        result.output.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, the same as when popen fails.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quote(const std::filesystem::path& path) {
    std::string out = "'";
    for (const char c : path.string()) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string testNameOf(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace dxf::test
