// Conversion between UTF-8 and UTF-16 text, without iconv.
#pragma once

#include "platform/codepage/Converted.h"

#include <string>
#include <string_view>

namespace platform {

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

// Decodes UTF-8. Every maximal subpart of an ill-formed sequence (the longest prefix of a
// well-formed sequence, or else one byte) becomes one U+FFFD, as the Unicode standard recommends:
// "\xE2\x82" gives one U+FFFD, "\xC0\xAF" two. Overlong forms, encoded surrogates and values
// above U+10FFFF are ill-formed. No byte-order mark is removed.
Converted<std::u16string> utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16 as UTF-8. A lone surrogate (a high one not followed by a low one, or a low one
// on its own) becomes U+FFFD.
Converted<std::string> utf16ToUtf8(std::u16string_view utf16);

} // namespace platform
