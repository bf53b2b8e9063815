// File dialogs answered by the script's next line; message boxes printed.
#include "platform/dialogs/ScriptedDialogs.h"

#include "platform/codepage/AsciiCase.h"
#include "platform/codepage/Unicode.h"
#include "platform/dialogs/FileFilter.h"

#include <filesystem>
#include <system_error>

namespace platform::dialogs {
namespace {

// The line a dialog prints before it takes its answer, starting on a new line.
std::u16string question(const FileDialogRequest& request) {
    // Only the filter's first description is shown: a save with "Data File(*.txt)|*.txt||" and the
    // initial name "a.txt" gives "Save file (Data File(*.txt)) <a.txt>: ".
    std::u16string text = u"\n";
    text += request.kind == FileDialogKind::Save ? u"Save file" : u"Open file";
    const auto entries = parseFileFilter(request.filter);
    if (!entries.empty()) {
        text += u" (" + entries.front().description + u")";
    }
    if (!request.initialName.empty()) {
        text += u" <" + request.initialName + u">";
    }
    text += u": ";
    return text;
}

bool exists(const std::u16string& path) {
    std::error_code error;
    // With the error_code overload a failed lookup does not throw but counts as absent, so no
    // replace question is printed.
    return std::filesystem::exists(std::filesystem::path(utf16ToUtf8(path).text), error);
}

} // namespace

ScriptedDialogs::ScriptedDialogs(ScriptChannel channel, std::u16string cancelWord)
    : channel_(std::move(channel)), cancelWord_(std::move(cancelWord)) {}

void ScriptedDialogs::showMessage(const MessageBoxRequest& request) {
    std::u16string line = u"\n[";
    line += iconName(request.icon);
    line += u"] ";
    line += request.caption;
    line += u": ";
    line += request.text;
    line += u" <OK>\n";
    // Nothing is read here: a message box uses up no line of the script.
    channel_.print(line);
}

std::optional<std::u16string> ScriptedDialogs::askFileName(const FileDialogRequest& request) {
    channel_.print(question(request));
    const std::optional<std::u16string> answer = channel_.nextAnswer();
    if (!answer) {
        // Counted only here; an empty line or the cancel word is a cancel the script itself gave.
        ++unanswered_;
        channel_.print(u"*Cancel* (the script has ended)\n");
        return std::nullopt;
    }
    // Tested before the extension is added: with "txt" as the default, a cancel word "cancel"
    // would otherwise become the path "cancel.txt".
    if (answer->empty() || sameIgnoringAsciiCase(*answer, cancelWord_)) {
        channel_.print(u"*Cancel*\n");
        return std::nullopt;
    }
    std::u16string path = withDefaultExtension(*answer, request.defaultExtension);
    channel_.print(path + u"\n");
    // The completed path is checked, so "data" with "txt" asks about "data.txt". The Yes is only
    // printed and takes no script line.
    if (request.kind == FileDialogKind::Save && request.overwritePrompt && exists(path)) {
        channel_.print(path + u" already exists. Replace it? <Yes>\n");
    }
    return path;
}

} // namespace platform::dialogs
