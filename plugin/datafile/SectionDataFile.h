// Saving the current document's section points and drawing scales to a data file, and loading
// such a file into the current document ("保存数据", "导入数据").
#pragma once

#include "plugin/datafile/SectionDataFormat.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kSaveFailedMessage = u"保存文件失败";
inline constexpr std::u16string_view kImportFailedMessage = u"文件导入失败";
inline constexpr std::u16string_view kNotOurFormatMessage = u"非本软件数据格式文件";

// The message of a file that does not match the format: kNotOurFormatMessage, and on a second
// line the line of the file at fault ("第 3 行有误").
std::u16string NotOurFormatMessage(std::size_t line);

// Asks for a file name (the platform's save dialog: "Data File(*.txt)|*.txt||", initial name
// "*.txt", default extension "*.txt", read-only hidden, asking before an existing file is
// replaced) and writes the current document's points and its XYScale, XScale, YScale and title.
// The file is replaced atomically: written beside the target, flushed to the disk, then renamed
// over it, so that a failure (message "保存文件失败") leaves an existing file as it was. After a
// successful save the notes and layers of the document's points have lost their blanks and
// commas, as the file holds them; nothing else of the document changes. Cancel: nothing.
void ExportSectionData();

// Asks for a file name (the open dialog, as above without the replace question) and replaces
// the current document's points, layer list, XYScale, XScale, YScale and title with the file's.
// An unreadable file shows "文件导入失败", a file that does not match the format (see
// ReadSectionData) "非本软件数据格式文件" with the line at fault (NotOurFormatMessage); in both
// cases the document is exactly as it was, as it is when the user cancels. A settings line that
// parses only in part changes the scales it gives (the others stay) and the title. After an import,
// reloadTabs (when set) runs: the palette refreshes its data tab and then its drawing tab there.
void ImportSectionData(const std::function<void()>& reloadTabs = {});
