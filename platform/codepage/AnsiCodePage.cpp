// The ANSI code page helpers, on a `CodePage` of number 936.
#include "platform/codepage/AnsiCodePage.h"

#include "platform/codepage/CodePage.h"

namespace platform {

Converted<std::u16string> ansiToUtf16(std::string_view ansi) {
    return CodePage(kAnsiCodePage).decode(ansi);
}

Converted<std::string> utf16ToAnsi(std::u16string_view text) {
    return CodePage(kAnsiCodePage).encode(text);
}

} // namespace platform
