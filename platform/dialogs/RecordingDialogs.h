// Modal questions for tests: every request is recorded, file dialogs are answered from a
// queue prepared by the test.
#pragma once

#include "platform/dialogs/UserDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform::dialogs {

class RecordingDialogs : public UserDialogs {
public:
    void showMessage(const MessageBoxRequest& request) override;
    // The next prepared answer; cancel when none is left.
    std::optional<std::u16string> askFileName(const FileDialogRequest& request) override;

    // Queues the answer to the next file dialog: a path, or nothing for cancel.
    void answerFileDialog(std::optional<std::u16string> answer);

    const std::vector<MessageBoxRequest>& messages() const { return messages_; }
    const std::vector<FileDialogRequest>& fileRequests() const { return fileRequests_; }

private:
    std::vector<MessageBoxRequest> messages_;
    std::vector<FileDialogRequest> fileRequests_;
    std::deque<std::optional<std::u16string>> answers_;
};

} // namespace platform::dialogs
