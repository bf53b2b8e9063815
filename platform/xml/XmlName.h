// What XML 1.0 (fifth edition) accepts as a name and as character data.
#pragma once

#include <string_view>

namespace platform::xml {

// A Name: a name-start character followed by name characters, as code points decoded from
// UTF-16. Empty text and lone surrogates are not names.
bool isXmlName(std::u16string_view name);

// A qualified name of the namespaces recommendation: a name without ':' (an NCName), or two
// NCNames joined by one ':' (prefix and local part).
bool isQualifiedName(std::u16string_view name);

// Every code point is a Char (tab, line feed, carriage return, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF): the text can be written and read back. Empty text is.
bool isXmlText(std::u16string_view text);

} // namespace platform::xml
