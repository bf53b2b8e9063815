// The thirteen drawing and data-tab settings of a document record, kept in the current user's
// registry under Software\ZIDI.
#pragma once

#include "plugin/frame/DocData.h"

#include <string_view>

// The key below HKEY_CURRENT_USER.
inline constexpr std::u16string_view SettingsKey = u"Software\\ZIDI";

// Reads the values, in the order AddNum, XYScale, XScale, YScale, bXYEqual, bXScale, txtX, txtY,
// strPmName, bLineType, bReverse, bDistAndHigh, bDirection, into record. Doubles are REG_SZ text
// read as the C library's wide-string-to-double conversion reads it in the "C" locale (text that
// is not a number reads 0); flags are REG_DWORD; the title is REG_SZ text up to its first zero.
// A value that is missing or longer than its buffer (100 bytes for texts, 4 for DWORDs) is
// written from the record's current value, which stays. The type of an existing value is not
// examined and no range is checked. When the key can neither be opened nor created the record
// keeps its values and nothing is written.
void LoadSettings(CDocData& record);
// The same for the current document's record.
void LoadSettings();

// Writes the thirteen values of record in the same order: doubles as "%.1f" in UTF-16 without a
// terminating zero, flags as 4-byte DWORDs, the title as UTF-16 without a terminating zero.
// Failures are silent.
void SaveSettings(const CDocData& record);
// The same for the current document's record.
void SaveSettings();
