// The system's ANSI code page (936, Simplified Chinese), in which its text files are kept.
#pragma once

#include "platform/codepage/Converted.h"

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kAnsiCodePage = 936;

// Bytes of the ANSI code page to UTF-16, as `CodePage::decode`: invalid bytes become U+FFFD.
Converted<std::u16string> ansiToUtf16(std::string_view ansi);

// UTF-16 to the ANSI code page, as `CodePage::encode`: what GBK cannot hold becomes "?".
Converted<std::string> utf16ToAnsi(std::u16string_view text);

} // namespace platform
