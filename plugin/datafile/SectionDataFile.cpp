// Saving and loading the section data file through the platform's file dialog.
#include "plugin/datafile/SectionDataFile.h"

#include "platform/codepage/Unicode.h"
#include "platform/dialogs/UserDialogs.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "plugin/frame/DocData.h"

#include <optional>
#include <string>

namespace {

// Moves section data between the current document and a file the user picks. Saving copies the
// document's fields into a SectionData, turns that into bytes and replaces the file; loading
// parses the file's bytes into a separate SectionData and assigns it to the document only when the
// whole parse has succeeded. Each direction ends early, with the document untouched, when no file
// is chosen or a step fails, and a failed step shows a message.
constexpr std::u16string_view kMessageCaption = u"Vexalon";

// Both dialogs share this request; apart from the kind itself, only the overwrite question depends
// on the kind.
platform::dialogs::FileDialogRequest dataFileRequest(platform::dialogs::FileDialogKind kind) {
    platform::dialogs::FileDialogRequest request;
    request.kind = kind;
    request.filter = u"Data File(*.txt)|*.txt||";
    request.initialName = u"*.txt";
    request.defaultExtension = u"*.txt";
    request.hideReadOnly = true;
    request.overwritePrompt = kind == platform::dialogs::FileDialogKind::Save;
    return request;
}

void showMessage(std::u16string_view text) {
    platform::dialogs::messageBox(text, kMessageCaption);
}

// The file's whole content, or nothing when it is no regular file or cannot be read.
std::optional<std::string> readFile(const std::string& path) {
    return platform::files::readRegularFile(path).bytes;
}

} // namespace

std::u16string NotOurFormatMessage(std::size_t line) {
    const std::string number = std::to_string(line);
    // std::to_string gives only ASCII digits and a sign here, so widening char by char yields
    // correct UTF-16.
    return std::u16string(kNotOurFormatMessage) + u"\n第 " +
           std::u16string(number.begin(), number.end()) + u" 行有误";
}

void ExportSectionData() {
    const std::optional<std::u16string> chosen =
        platform::dialogs::fileDialog(dataFileRequest(platform::dialogs::FileDialogKind::Save));
    if (!chosen) {
        return;
    }
    CDocData& doc = docData();
    SectionData data;
    data.XYScale = doc.XYScale;
    data.XScale = doc.XScale;
    data.YScale = doc.YScale;
    data.strPmName = doc.strPmName;
    // A copy: the writer strips notes and layers on its own, and the document keeps its blanks and
    // commas if the save fails.
    data.vecData = doc.vecData;
    std::string error;
    if (!platform::files::replaceFile(platform::utf16ToUtf8(*chosen).text, WriteSectionData(data),
                                      0644, error)) {
        // The cause ("No space left on device", a read-only file) under the system's message.
        showMessage(std::u16string(kSaveFailedMessage) + u"\n" + platform::utf8ToUtf16(error).text);
        return;
    }
    // Reached only after the file was replaced. This applies the same stripping as the writer, so
    // the points in memory agree with those a later import would give.
    for (CDataStruct& point : doc.vecData) {
        RemoveBlanksAndCommas(point.strNote);
        RemoveBlanksAndCommas(point.strLayer);
    }
}

void ImportSectionData(const std::function<void()>& reloadTabs) {
    const std::optional<std::u16string> chosen =
        platform::dialogs::fileDialog(dataFileRequest(platform::dialogs::FileDialogKind::Open));
    if (!chosen) {
        return;
    }
    const std::optional<std::string> bytes = readFile(platform::utf16ToUtf8(*chosen).text);
    if (!bytes) {
        showMessage(kImportFailedMessage);
        return;
    }
    CDocData& doc = docData();
    // Only the scales are filled in, since they are all that ReadSectionData takes from current,
    // for a settings line that stops early.
    SectionData current;
    current.XYScale = doc.XYScale;
    current.XScale = doc.XScale;
    current.YScale = doc.YScale;
    SectionDataReading reading = ReadSectionData(*bytes, current);
    // Last exit before the document changes; no assignment to it may move above this check.
    if (!reading.data) {
        showMessage(NotOurFormatMessage(reading.faultLine));
        return;
    }
    std::optional<SectionData>& data = reading.data;
    doc.XYScale = data->XYScale;
    doc.XScale = data->XScale;
    doc.YScale = data->YScale;
    doc.strPmName = std::move(data->strPmName);
    // The layers must be collected before the next line moves the points out of data, or the list
    // would be built from a moved-from vector.
    doc.vecLayer = LayersOfPoints(data->vecData);
    doc.vecData = std::move(data->vecData);
    // Runs last so that the tabs see the new content; calling an empty std::function would throw.
    if (reloadTabs) {
        reloadTabs();
    }
}
