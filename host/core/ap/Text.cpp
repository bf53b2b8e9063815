// The UTF-8 edge of the ap layer.
#include "host/core/ap/Text.h"

#include "platform/codepage/Unicode.h"

namespace ap {

std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string utf16(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

} // namespace ap
