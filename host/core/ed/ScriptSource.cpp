// ed::ScriptSource: splitting the script into lines and reading each line as an answer.
#include "host/core/ed/ScriptSource.h"

#include "platform/codepage/AsciiCase.h"

namespace ed {

ScriptSource::ScriptSource(std::u16string_view script) {
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = script.size();
        }
        std::u16string_view line = script.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        lines_.emplace_back(line);
        start = end + 1;
    }
}

bool ScriptSource::isUiCommand(std::u16string_view line) {
    return line.size() >= kUiPrefix.size() &&
           platform::sameIgnoringAsciiCase(line.substr(0, kUiPrefix.size()), kUiPrefix) &&
           (line.size() == kUiPrefix.size() || line[kUiPrefix.size()] == u' ');
}

InputEvent ScriptSource::eventOf(std::u16string_view line) {
    if (line.empty()) {
        return EnterPressed{};
    }
    if (platform::sameIgnoringAsciiCase(line, kCancelWord)) {
        return Cancelled{};
    }
    return TextTyped{std::u16string(line)};
}

std::optional<std::u16string> ScriptSource::nextLine() {
    while (position_ < lines_.size()) {
        // Taken off the queue before the handler runs: a palette command may prompt, and its
        // answers are the lines after it.
        const std::u16string line = lines_[position_++];
        if (!isUiCommand(line)) {
            return line;
        }
        if (uiHandler_) {
            uiHandler_(line);
        } else {
            ++skippedUiLines_;
        }
    }
    return std::nullopt;
}

InputEvent ScriptSource::next(const InputRequest& /*request*/) {
    const std::optional<std::u16string> line = nextLine();
    return line ? eventOf(*line) : InputEvent(Cancelled{});
}

} // namespace ed
