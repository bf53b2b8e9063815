// ed::ScriptSource: answers read line by line from a script, as the CAD program's script files.
#pragma once

#include "host/core/ed/Input.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ed {

// A script is a list of lines (LF or CR LF), each one answer, typed as at the command line:
//
//   x,y  or  x,y,z      a point (the editor reads it; without z the current elevation is used)
//   (an empty line)     Enter
//   *CANCEL*            Escape (case does not matter)
//   -UI ...             a command for the palettes, by control id: handed to the UI handler and
//                       not an answer (the GUI defines what follows -UI)
//   anything else       typed text: a keyword, a string, a command name
//
// Lines are taken as they stand (blanks included) apart from the line end. At the end of the
// script every request is answered with Cancelled.
class ScriptSource : public InputSource {
public:
    using UiHandler = std::function<void(std::u16string_view command)>;

    static constexpr std::u16string_view kCancelWord = u"*CANCEL*";
    static constexpr std::u16string_view kUiPrefix = u"-UI";

    // The script's text, already in UTF-16 (the caller decodes the file).
    explicit ScriptSource(std::u16string_view script);

    // The handler gets each -UI line whole; without one such lines are skipped and counted.
    void setUiHandler(UiHandler handler) { uiHandler_ = std::move(handler); }
    std::size_t skippedUiLines() const { return skippedUiLines_; }

    // The next line that is not a -UI command (for the command loop of the document layer,
    // which reads command names from the same script); none at the end.
    std::optional<std::u16string> nextLine();
    bool atEnd() const { return position_ >= lines_.size(); }
    // The 1-based number of the line read last (0 before the first), for messages.
    std::size_t lineNumber() const { return position_; }

    InputEvent next(const InputRequest& request) override;

    // How a line reads as an answer (Enter, Cancelled, or typed text).
    static InputEvent eventOf(std::u16string_view line);
    static bool isUiCommand(std::u16string_view line);

private:
    std::vector<std::u16string> lines_;
    std::size_t position_ = 0;
    UiHandler uiHandler_;
    std::size_t skippedUiLines_ = 0;
};

} // namespace ed
