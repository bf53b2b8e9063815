// The platform's modal questions: message boxes and file dialogs, answered by whichever
// implementation the host installed (a toolkit's, a script's, a test's).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::dialogs {

enum class MessageIcon { Information, Exclamation, Error, Question };

// A message box with an OK button only; showing it returns when the user confirmed it.
struct MessageBoxRequest {
    std::u16string text;
    std::u16string caption;
    MessageIcon icon = MessageIcon::Information;
};

enum class FileDialogKind { Open, Save };

// A file dialog as the system describes it. `filter` is in the "Text(*.txt)|*.txt||" form
// (see FileFilter.h); `defaultExtension` ("txt", ".txt" or "*.txt") is appended to a typed
// name without an extension; `overwritePrompt` asks before a save replaces an existing file;
// `initialFolder`, when given, is the folder the dialog shows first (an initial name with a
// folder of its own wins).
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::u16string filter;
    std::u16string initialName;
    std::u16string defaultExtension;
    bool hideReadOnly = false;
    bool overwritePrompt = false;
    std::u16string initialFolder;
};

// One implementation of the modal questions. Both calls block until answered and run on the
// thread that owns the user interface.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void showMessage(const MessageBoxRequest& request) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::u16string> askFileName(const FileDialogRequest& request) = 0;
};

// Makes `dialogs` (borrowed; it must outlive its installation) the implementation that
// messageBox and fileDialog reach; null restores the unattended one, which prints message
// boxes to the standard error stream and cancels every file dialog.
void installUserDialogs(UserDialogs* dialogs);
// The installed implementation (never null).
UserDialogs& userDialogs();

// Installs an implementation for the length of a scope and restores the previous one.
class InstalledUserDialogs {
public:
    explicit InstalledUserDialogs(UserDialogs& dialogs);
    ~InstalledUserDialogs();
    InstalledUserDialogs(const InstalledUserDialogs&) = delete;
    InstalledUserDialogs& operator=(const InstalledUserDialogs&) = delete;

private:
    UserDialogs* previous_;
};

// The calls that stand in for the operating system's own dialog functions.
void messageBox(std::u16string_view text, std::u16string_view caption,
                MessageIcon icon = MessageIcon::Information);
std::optional<std::u16string> fileDialog(const FileDialogRequest& request);

// The icon's name as a message box would title it ("Information", "Error", ...), for
// text-only implementations.
std::u16string_view iconName(MessageIcon icon);

} // namespace platform::dialogs
