// automation::MacroRunner: a menu item's macro typed at the command line.
#pragma once

#include "host/core/ap/Application.h"

#include <string>
#include <string_view>
#include <vector>

namespace automation {

// A macro is typed as the user would type it: a blank or a ';' ends an input like Enter. The
// first input names a command, which runs at once; the inputs after it answer its prompts,
// and once it returned the next input names the next command. When the macro has no more
// inputs for a prompt, the editor's own input source answers it. Two separators in a row enter
// an empty input (Enter; at the command prompt nothing). Text after the last separator is not
// entered: "vexa " runs vexa, "vexa" does nothing.
//
// Each command is echoed after "Command: "; one that cannot run is reported as the script
// runner reports it (unknown, not now, the drawing's lock refused).
class MacroRunner {
public:
    explicit MacroRunner(ap::Application& app) : app_(app) {}

    void run(std::u16string_view macro);

    // The inputs of a macro, in order.
    static std::vector<std::u16string> inputs(std::u16string_view macro);

private:
    ap::Application& app_;
};

} // namespace automation
