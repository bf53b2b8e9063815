// ed::Leftovers: what an operation of the host may have left behind (the tests' one check).
#pragma once

#include <cstddef>
#include <string>

namespace ed {

class Editor;

// After every host operation that the plug-in runs, nothing of this may be left: no object of
// the current drawing open, no selection set live. The document layer adds its locks.
struct Leftovers {
    std::size_t openObjects = 0;
    std::size_t selectionSets = 0;

    bool none() const { return openObjects == 0 && selectionSets == 0; }
    // "2 open objects, 1 selection set" (empty when none).
    std::string describe() const;
};

// The leftovers of the editor and its current drawing.
Leftovers leftovers(const Editor& editor);

} // namespace ed
