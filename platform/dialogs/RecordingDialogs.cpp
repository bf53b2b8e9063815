// Recorded requests and prepared answers.
#include "platform/dialogs/RecordingDialogs.h"

namespace platform::dialogs {

// Appends each request to a list in arrival order and answers file dialogs first in, first out
// from the prepared queue.
void RecordingDialogs::showMessage(const MessageBoxRequest& request) {
    messages_.push_back(request);
}

std::optional<std::u16string> RecordingDialogs::askFileName(const FileDialogRequest& request) {
    // Recorded before the queue is checked, so a dialog left without an answer still appears.
    fileRequests_.push_back(request);
    if (answers_.empty()) {
        return std::nullopt;
    }
    std::optional<std::u16string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void RecordingDialogs::answerFileDialog(std::optional<std::u16string> answer) {
    answers_.push_back(std::move(answer));
}

} // namespace platform::dialogs
