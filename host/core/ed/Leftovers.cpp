// ed::Leftovers: counting open objects and live selection sets.
#include "host/core/ed/Leftovers.h"

#include "host/core/db/Database.h"
#include "host/core/ed/Editor.h"

namespace ed {

// Zero counts are skipped, and the separator goes in only after earlier text, so a lone selection
// set reads "1 selection set".
std::string Leftovers::describe() const {
    std::string text;
    const auto part = [&text](std::size_t count, const char* what) {
        if (count == 0) {
            return;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(count) + " " + what + (count == 1 ? "" : "s");
    };
    part(openObjects, "open object");
    part(selectionSets, "selection set");
    return text;
}

Leftovers leftovers(const Editor& editor) {
    Leftovers left;
    left.selectionSets = editor.selectionSets().live();
    EditorContext* context = editor.context();
    // Without a current drawing the object count stays 0, so none() then depends on the selection
    // sets alone.
    if (context != nullptr && context->database() != nullptr) {
        left.openObjects = context->database()->numOpenObjects();
    }
    return left;
}

} // namespace ed
