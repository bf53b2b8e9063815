// ap::ScriptRunner: runs a script of commands and their answers, as the CAD program runs its
// script files (syntax in docs/script.md).
#pragma once

#include "host/core/ap/Application.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ap {

// Each line at the command level is a command: one of the host's (OPEN file, NEW, CLOSE, SAVE,
// SAVEAS file, APPLOAD file, ARX LOAD file, ARX UNLOAD name, ZOOM E, ZOOM W p1 p2; names without
// regard to ASCII case) or a registered command by its local name or its global name with "_".
// The lines after it answer the command's prompts and the file dialogs it opens (the editor's
// script source: "x,y[,z]", an empty line for Enter, *CANCEL* for Escape); an argument missing
// from a host command's line is asked for the same way. Empty lines at the command level do
// nothing.
//
// Every line is echoed on the command line after "Command: ". A failure is reported there and
// counted, and the script goes on: an unknown command, a host command that failed (a drawing
// that cannot be read or written, a module refused, nothing to close), a -UI line that its
// handler could not do (or any -UI line, when there is no handler: the host runs without its
// palettes), and prompts still waiting when the script ended (answered as cancelled). At a
// prompt, a line beginning with "'" runs a command within the one that waits ("'ZOOM E",
// "'DIST"; one that is not transparent fails), then the prompt is asked again.
class ScriptRunner {
public:
    // Does one -UI line (the whole line); false when it could not, after printing why.
    using UiHandler = std::function<bool(std::u16string_view line)>;

    explicit ScriptRunner(Application& app) : app_(app) {}

    // -UI lines go to handler, which drives the palettes' controls. A -UI line runs where the
    // script reads it: between commands, or while a command waits for its answers.
    void setUiHandler(UiHandler handler) { ui_ = std::move(handler); }

    // Runs the script's lines; true when nothing failed. For the length of the run the script
    // is the editor's input source and answers the user dialogs.
    bool run(std::u16string_view script);

    std::size_t failures() const { return failures_; }

private:
    class Run;

    Application& app_;
    UiHandler ui_;
    std::size_t failures_ = 0;
};

} // namespace ap
