// Typed lines to answers, commands, transparent commands and palette automation.
#include "host/gui/CommandRunner.h"

#include "host/core/ap/Application.h"
#include "host/core/ap/Text.h"
#include "host/core/ed/ScriptSource.h"
#include "host/gui/GuiInputSource.h"

#include <QTimer>

namespace gui {
// Turns what is typed or picked from a menu into answers and command runs, depending on whether
// the input source waits for something. When nothing waits, enter and run both go through
// runAtCommandPrompt, which gives the command lines of its own. When a request waits, a
// transparent command runs inside it through execute, and reprompt then shows the request's prompt
// again. A command that cannot run inside the wait is put off with a timer until the wait has
// ended.
CommandRunner::CommandRunner(ap::Application& app, GuiInputSource& input, Print print,
                             EndLine endLine)
    : app_(app), input_(input), print_(std::move(print)), endLine_(std::move(endLine)) {}

void CommandRunner::enter(std::u16string_view text) {
    if (ed::ScriptSource::isUiCommand(text)) {
        print_(ap::concat({text, u"\n"}));
        if (ui_) {
            ui_(text);
        } else {
            print_(ap::concat(
                {u"\n", text, u": palette automation (-UI) is not available in this host.\n"}));
        }
        return;
    }
    const std::u16string_view line = ap::trimmed(text);
    // A lone apostrophe fails the size test and goes on as an ordinary answer or command name.
    if (line.starts_with(u'\'') && line.size() > 1) {
        print_(ap::concat({line, u"\n"}));
        execute(line.substr(1));
        reprompt();
        return;
    }
    if (input_.isWaiting()) {
        // The untrimmed text is handed on, so the spaces of a string answer survive. Two spaces
        // are therefore typed text, not Enter.
        input_.answer(text.empty() ? ed::InputEvent(ed::EnterPressed{})
                                   : ed::InputEvent(ed::TextTyped{std::u16string(text)}));
        return;
    }
    if (line.empty()) {
        return;
    }
    runAtCommandPrompt(line);
}

void CommandRunner::run(std::u16string_view name) {
    if (!input_.isWaiting()) {
        runAtCommandPrompt(name);
        return;
    }
    const AcEdCommand* command = app_.commands().lookupCmd(name);
    // An unknown name also cancels what waits, and execute reports it once it runs.
    if (command != nullptr && command->isTransparent()) {
        print_(ap::concat({u"'", name, u"\n"}));
        execute(name);
        reprompt();
        return;
    }
    input_.cancelAll();
    runWhenIdle(std::u16string(name));
}

void CommandRunner::runTransparently(std::u16string_view echo, const std::function<void()>& job) {
    if (input_.isWaiting()) {
        print_(ap::concat({echo, u"\n"}));
        job();
        reprompt();
        return;
    }
    endLine_();
    print_(ap::concat({u"Command: ", echo, u"\n"}));
    job();
    endLine_();
}

void CommandRunner::runWhenIdle(const std::u16string& name) {
    // A zero timer fires only after control is back in the event loop, which lets the cancelled
    // request unwind first. The name is captured by value because the caller's text may be gone by
    // then.
    QTimer::singleShot(0, &timers_, [this, name] {
        if (input_.isShutDown()) {
            return;
        }
        // Something still waits, so another attempt is queued for a later pass of the loop.
        if (input_.isWaiting()) {
            runWhenIdle(name);
            return;
        }
        runAtCommandPrompt(name);
    });
}

void CommandRunner::runAtCommandPrompt(std::u16string_view name) {
    endLine_();
    print_(ap::concat({u"Command: ", name, u"\n"}));
    execute(name);
    endLine_();
}

void CommandRunner::execute(std::u16string_view typed) {
    switch (app_.runCommand(typed)) {
    case ap::CommandResult::Done:
    case ap::CommandResult::Failed:
        return;
    case ap::CommandResult::Unknown:
        print_(ap::concat({u"Unknown command ", ap::quoted(typed), u".\n"}));
        return;
    case ap::CommandResult::NotTransparent:
        print_(ap::concat({u"The command ", ap::quoted(typed), u" cannot run now.\n"}));
        return;
    case ap::CommandResult::LockRefused:
        print_(ap::concat({u"The drawing cannot be locked for ", ap::quoted(typed), u".\n"}));
        return;
    }
}

void CommandRunner::reprompt() {
    if (const ed::InputRequest* request = input_.waitingRequest()) {
        std::u16string_view prompt = request->prompt;
        // endLine_ already puts the prompt on a fresh line; its own leading breaks would add blank
        // ones.
        while (!prompt.empty() && prompt.front() == u'\n') {
            prompt.remove_prefix(1);
        }
        endLine_();
        print_(prompt);
    }
}

} // namespace gui
