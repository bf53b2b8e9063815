// A hive as text in the format of the Windows registry editor's export, written in UTF-8.
//
// The file is UTF-8 without byte-order mark, so that it reads on Linux (regedit's own exports
// are UTF-16); a leading mark and CR LF line ends are accepted when read. Layout:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\ZIDI]
//   "bXYEqual"=dword:00000001
//   "AddNum"=hex(1):30,00,2e,00,30,00
//   @="default value"
//
// Every key has its own [path] line (the hive root only when it has values), then its values in
// the order they were first set, then a blank line; subkeys follow in enumeration order.
// Names and "text" are quoted as regedit quotes them: \\ and \" are the only escapes, @ is the
// default value. Data are written byte-exactly:
//   - "text": REG_SZ whose data are UTF-16 text with exactly one terminating zero, at the end,
//     and without line breaks; reading appends the terminating zero again;
//   - dword:XXXXXXXX: REG_DWORD of exactly 4 bytes, little-endian;
//   - hex:..: REG_BINARY; hex(N):.. any other type N (hexadecimal), including every REG_SZ that
//     "text" cannot carry exactly (no or more terminating zeros, odd byte count, embedded zero,
//     line break, unpaired surrogate) and a REG_DWORD that is not 4 bytes long.
// Hex data are two-digit bytes separated by commas, wrapped before column 80 with ",\" and
// continued on the next line after two blanks. Blank lines and lines beginning with ';' are
// ignored. Deletion entries of import files ([-key], "name"=-) are not part of a hive and are
// refused, like any other line that does not follow the format; a dword above ffffffff is
// refused, not wrapped.
#pragma once

#include "platform/registry/KeyNode.h"
#include "platform/registry/RegistryTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::registry {

struct ParsedHive {
    std::unique_ptr<KeyNode> root; // null when the text was refused
    std::size_t errorLine = 0;     // 1-based line of the first fault
    std::string error;             // what is wrong there (UTF-8)
};

// Reads the text of one hive file; every key must lie below the hive's own root.
ParsedHive parseHiveText(std::string_view text, Hive hive);

// Precondition: every name in the tree is storable (isStorableName).
std::string formatHiveText(const KeyNode& root, Hive hive);

} // namespace platform::registry
