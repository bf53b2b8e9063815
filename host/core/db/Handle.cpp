// Hexadecimal text of handles.
#include "host/core/db/Handle.h"

// Turns handles into hexadecimal text and back; fromHex() accepts what hex() writes, and also
// lower case, leading zeros and surrounding blanks.
std::u16string AcDbHandle::hex() const {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // The loop below produces no digit for 0, so the null handle needs its own text.
    if (value_ == 0) {
        return u"0";
    }
    std::u16string text;
    for (std::uint64_t v = value_; v != 0; v >>= 4) {
        text.insert(text.begin(), kDigits[v & 0xF]);
    }
    return text;
}

std::optional<AcDbHandle> AcDbHandle::fromHex(std::u16string_view text) {
    const auto isBlank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r';
    };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // Sixteen digits fill the 64 bits exactly; with a seventeenth the first digit would be shifted
    // out of value unnoticed.
    if (text.empty() || text.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else {
            return std::nullopt;
        }
        // For "1F", value goes from 0 to 1, then to 1 * 16 + 15 = 31.
        value = (value << 4) | digit;
    }
    return AcDbHandle(value);
}
