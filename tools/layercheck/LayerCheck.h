// The layer check: every include line and every link line of the tree against the layer table.
#pragma once

#include "tools/layercheck/LayerTable.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace layercheck {

struct Violation {
    std::string file; // from the top of the tree
    std::size_t line = 0;
    std::string message;
};

struct CheckResult {
    std::vector<Violation> violations; // by file, then line
    // Every file and folder the check read, for a build step's dependencies.
    std::vector<std::filesystem::path> read;
};

// Checks the C++ files (.h, .hpp, .cpp, .cc, .c) and CMake files (CMakeLists.txt, .cmake) below
// the table's top folders of root:
// - a file that no row holds is a violation;
// - an include that names a file of the tree (beside the including file, or from the top of the
//   tree when its first folder is one of the table's) must lie in the including file's own
//   folder or match the includes of its row;
// - a target linked by target_link_libraries, or in the LIBS of kzp_add_test, must be defined
//   in the CMake file's own folder or match the links of its row: a target of the tree by its
//   name or by the folder whose CMake file defines it, a library from outside by its name;
//   variables and generator expressions are not judged;
// - a row not marked planned must hold a file or folder of the tree.
CheckResult checkTree(const std::filesystem::path& root, const LayerTable& table);

} // namespace layercheck
