// gui::CommandRunner: what the user enters at the command line, and the commands the menus run.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

namespace ap {
class Application;
}

namespace gui {

class GuiInputSource;

// Entered text means, in this order:
// - "-UI ..." (any case): a palette automation line, handed whole to the UI handler;
// - "'name": the command name, run transparently (at once, within what waits; a command that
//   is not transparent is refused while another runs); the prompt that waited is shown again;
// - while a prompt waits: its answer (an empty line is Enter);
// - otherwise a command name (empty: nothing), echoed after "Command: " and run.
// Failures are printed as the script runner prints them: an unknown command, one that cannot
// run now, a document lock that was refused. A command's echo, and the prompt shown again after
// a transparent one, begin a line of their own, and a command that left its last line open
// (modules print "\nText") has it ended when it returns to the command prompt.
class CommandRunner {
public:
    // Returns whether the line was understood and done; it prints its own messages.
    using UiHandler = std::function<bool(std::u16string_view line)>;
    using Print = std::function<void(std::u16string_view text)>;
    // Ends the command line's last line when text was written after its last line break.
    using EndLine = std::function<void()>;

    // Borrows both, which must outlive the runner.
    CommandRunner(ap::Application& app, GuiInputSource& input, Print print, EndLine endLine);

    void setUiHandler(UiHandler handler) { ui_ = std::move(handler); }

    void enter(std::u16string_view text);

    // A command from a menu, as typed at the command prompt. While a prompt waits, a
    // transparent command runs at once, within it; any other cancels what waits and runs once
    // the editor is back at the command prompt.
    void run(std::u16string_view name);
    // A job of the host's own (a menu's zoom or pan) run as a transparent command is: echoed
    // as typed (echo), at once and within what waits, then the prompt that waited is shown
    // again.
    void runTransparently(std::u16string_view echo, const std::function<void()>& job);

private:
    void execute(std::u16string_view typed);
    // Echoes and runs a command at the command prompt.
    void runAtCommandPrompt(std::u16string_view name);
    void runWhenIdle(const std::u16string& name);
    void reprompt();

    ap::Application& app_;
    GuiInputSource& input_;
    Print print_;
    EndLine endLine_;
    UiHandler ui_;
    QObject timers_; // owns the deferred runs: they die with the runner
};

} // namespace gui
