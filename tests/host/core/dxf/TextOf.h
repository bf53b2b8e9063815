// UTF-8 of UTF-16 text, for test messages and comparisons with literals.
#pragma once

#include "platform/codepage/Unicode.h"

#include <string>
#include <string_view>

namespace dxf {

inline std::string textOf(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

} // namespace dxf
