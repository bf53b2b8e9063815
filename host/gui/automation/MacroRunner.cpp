// Running a macro: its inputs go first to the command loop, then to the prompts.
#include "host/gui/automation/MacroRunner.h"

#include "host/core/ap/Text.h"

#include <deque>

namespace automation {
namespace {

using ap::concat;
using ap::quoted;

// Answers prompts with the macro's inputs while it has some, then with the source it replaced.
class MacroSource : public ed::InputSource {
public:
    MacroSource(std::deque<std::u16string> inputs, ed::InputSource* then)
        : inputs_(std::move(inputs)), then_(then) {}

    bool empty() const { return inputs_.empty(); }
    // Needs a non-empty queue, since front() on an empty deque is undefined; both callers test
    // first.
    std::u16string take() {
        std::u16string input = std::move(inputs_.front());
        inputs_.pop_front();
        return input;
    }
    ed::InputSource* then() const { return then_; }

    ed::InputEvent next(const ed::InputRequest& request) override {
        if (inputs_.empty()) {
            // With the macro used up, the replaced source answers; without one the prompt is
            // cancelled, so that a command cannot wait for ever.
            return then_ != nullptr ? then_->next(request) : ed::InputEvent(ed::Cancelled{});
        }
        std::u16string input = take();
        if (input.empty()) {
            // Two separators in a row leave an empty input, which a prompt receives as Enter.
            return ed::EnterPressed{};
        }
        return ed::TextTyped{std::move(input)};
    }

private:
    std::deque<std::u16string> inputs_;
    ed::InputSource* then_;
};

} // namespace

std::vector<std::u16string> MacroRunner::inputs(std::u16string_view macro) {
    std::vector<std::u16string> inputs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < macro.size(); ++i) {
        if (macro[i] == u' ' || macro[i] == u';') {
            inputs.emplace_back(macro.substr(start, i - start));
            start = i + 1;
        }
    }
    return inputs;
}

void MacroRunner::run(std::u16string_view macro) {
    const std::vector<std::u16string> all = inputs(macro);
    ed::Editor& editor = app_.editor();
    MacroSource source(std::deque<std::u16string>(all.begin(), all.end()), editor.inputSource());
    // The source is a local object, so the editor must get the earlier one back before this method
    // returns.
    editor.setInputSource(&source);
    // The running command's prompts take from the same queue, so each pass starts at the first
    // input the last command left over. A failed or unknown command does not stop the macro: its
    // remaining inputs are then tried as commands.
    while (!source.empty()) {
        const std::u16string command = source.take();
        if (command.empty()) {
            // Between commands an empty input is skipped and does not repeat the last command.
            continue;
        }
        app_.print(concat({u"\nCommand: ", command, u"\n"}));
        switch (app_.runCommand(command)) {
        case ap::CommandResult::Done:
        case ap::CommandResult::Failed:
            break;
        case ap::CommandResult::Unknown:
            app_.print(concat({u"Unknown command ", quoted(command), u".\n"}));
            break;
        case ap::CommandResult::NotTransparent:
            app_.print(concat({u"The command ", quoted(command), u" cannot run now.\n"}));
            break;
        case ap::CommandResult::LockRefused:
            app_.print(concat({u"The drawing cannot be locked for ", quoted(command), u".\n"}));
            break;
        }
    }
    editor.setInputSource(source.then());
}

} // namespace automation
