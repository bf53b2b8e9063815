// The installed dialog implementation and the unattended fallback.
#include "platform/dialogs/UserDialogs.h"

#include "platform/codepage/Unicode.h"

#include <atomic>
#include <cstdio>

namespace platform::dialogs {
namespace {

// What a process without a user interface does: nobody can answer, so nothing is chosen, but
// no message is lost either.
class UnattendedDialogs : public UserDialogs {
public:
    void showMessage(const MessageBoxRequest& request) override {
        std::u16string line = request.caption;
        line += u" [";
        line += iconName(request.icon);
        line += u"] ";
        line += request.text;
        const std::string text = utf16ToUtf8(line).text;
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
    std::optional<std::u16string> askFileName(const FileDialogRequest&) override {
        return std::nullopt;
    }
};

UnattendedDialogs& unattended() {
    static UnattendedDialogs dialogs;
    return dialogs;
}

// Atomic because a worker thread may look at it while the user-interface thread installs.
std::atomic<UserDialogs*>& installed() {
    static std::atomic<UserDialogs*> dialogs{nullptr};
    return dialogs;
}

} // namespace

void installUserDialogs(UserDialogs* dialogs) {
    installed().store(dialogs);
}

UserDialogs& userDialogs() {
    UserDialogs* dialogs = installed().load();
    return dialogs != nullptr ? *dialogs : unattended();
}

InstalledUserDialogs::InstalledUserDialogs(UserDialogs& dialogs)
    : previous_(installed().exchange(&dialogs)) {}

InstalledUserDialogs::~InstalledUserDialogs() {
    installed().store(previous_);
}

void messageBox(std::u16string_view text, std::u16string_view caption, MessageIcon icon) {
    userDialogs().showMessage({std::u16string(text), std::u16string(caption), icon});
}

std::optional<std::u16string> fileDialog(const FileDialogRequest& request) {
    return userDialogs().askFileName(request);
}

std::u16string_view iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return u"Information";
    case MessageIcon::Exclamation:
        return u"Exclamation";
    case MessageIcon::Error:
        return u"Error";
    case MessageIcon::Question:
        return u"Question";
    }
    return u"Information";
}

} // namespace platform::dialogs
