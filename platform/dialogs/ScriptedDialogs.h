// Modal questions answered by a script: file dialogs take the script's next line, message
// boxes are printed and answered OK.
#pragma once

#include "platform/dialogs/UserDialogs.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::dialogs {

// The script's side: `nextAnswer` gives the next line of the script (nothing once the script
// has ended), `print` writes to the command line.
struct ScriptChannel {
    std::function<std::optional<std::u16string>()> nextAnswer;
    std::function<void(std::u16string_view)> print;
};

// A file dialog prints its question and takes the next line as the file name; the cancel
// word (compared without regard to ASCII case), an empty line or the end of the script
// cancel. The default extension is appended as a real dialog does. A save over an existing
// file with the overwrite prompt prints the question and answers yes. A message box prints
// its caption, icon and text.
class ScriptedDialogs : public UserDialogs {
public:
    ScriptedDialogs(ScriptChannel channel, std::u16string cancelWord);

    void showMessage(const MessageBoxRequest& request) override;
    std::optional<std::u16string> askFileName(const FileDialogRequest& request) override;

    // How many file dialogs found the script ended (answered as cancel).
    std::size_t unanswered() const { return unanswered_; }

private:
    ScriptChannel channel_;
    std::u16string cancelWord_;
    std::size_t unanswered_ = 0;
};

} // namespace platform::dialogs
