// Where the tests find their files and write theirs, and how they run the outside checkers.
#pragma once

#include "tests/support/Scratch.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dxf::test {

// The real drawings and terrain of the shared folder (every *.dxf and *.DXF), and the fixtures
// of this folder.
std::vector<std::filesystem::path> sharedDrawings();
std::filesystem::path realDrawing(const std::string& name);
std::filesystem::path terrainDrawing(const std::string& name);
std::filesystem::path fixture(const std::string& name);
using testsupport::scratchFolder;

struct CommandResult {
    int status = -1;
    std::string output;
};
// Runs a shell command line (arguments already quoted), with its standard error joined to
// its output.
CommandResult run(const std::string& commandLine);
std::string quote(const std::filesystem::path& path);

// A test name made of a file name: letters, digits and '_'.
std::string testNameOf(const std::filesystem::path& path);

} // namespace dxf::test
