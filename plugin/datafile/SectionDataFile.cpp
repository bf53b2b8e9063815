// Saving and loading the section data file through the platform's file dialog.
#include "plugin/datafile/SectionDataFile.h"

#include "platform/codepage/Unicode.h"
#include "platform/dialogs/UserDialogs.h"
#include "platform/registry/AtomicFile.h"
#include "plugin/frame/DocData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr std::u16string_view kMessageCaption = u"Vexalon";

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

// The temporary file of an atomic replacement is private (0600); a saved data file keeps the
// permissions of the file it replaces, or is readable by others as a new file normally is.
void keepPermissions(const std::string& path, const std::optional<mode_t>& previous) {
    ::chmod(path.c_str(), previous.value_or(0644));
}

bool writeFile(const std::string& path, const std::string& bytes) {
    struct stat existing {};
    std::optional<mode_t> previous;
    if (::stat(path.c_str(), &existing) == 0) {
        previous = existing.st_mode & 07777;
    }
    struct stat written {};
    std::string error;
    if (!platform::registry::replaceFileAtomically(path, bytes, written, error)) {
        return false;
    }
    keepPermissions(path, previous);
    return true;
}

// The whole content of a regular file, or nothing when it cannot be opened or read.
std::optional<std::string> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A file too large to hold in memory is as unreadable as one that fails to read.
        try {
            std::string content;
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0) {
                    content.append(buffer, static_cast<std::size_t>(got));
                    continue;
                }
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got == 0) {
                    bytes = std::move(content);
                }
                break;
            }
        } catch (const std::bad_alloc&) {
            bytes.reset();
        } catch (const std::length_error&) {
            bytes.reset();
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::u16string NotOurFormatMessage(std::size_t line) {
    const std::string number = std::to_string(line);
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
    data.vecData = doc.vecData;
    if (!writeFile(platform::utf16ToUtf8(*chosen).text, WriteSectionData(data))) {
        showMessage(kSaveFailedMessage);
        return;
    }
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
    SectionData current;
    current.XYScale = doc.XYScale;
    current.XScale = doc.XScale;
    current.YScale = doc.YScale;
    SectionDataReading reading = ReadSectionData(*bytes, current);
    if (!reading.data) {
        showMessage(NotOurFormatMessage(reading.faultLine));
        return;
    }
    std::optional<SectionData>& data = reading.data;
    doc.XYScale = data->XYScale;
    doc.XScale = data->XScale;
    doc.YScale = data->YScale;
    doc.strPmName = std::move(data->strPmName);
    doc.vecLayer = LayersOfPoints(data->vecData);
    doc.vecData = std::move(data->vecData);
    if (reloadTabs) {
        reloadTabs();
    }
}
