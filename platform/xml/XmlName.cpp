// The name and character classes of XML 1.0, fifth edition.
#include "platform/xml/XmlName.h"

#include <cstddef>
#include <optional>

namespace platform::xml {
namespace {

// The code point at index (advancing index past it); none for a lone surrogate.
std::optional<char32_t> nextCodePoint(std::u16string_view text, std::size_t& index) {
    // The index moves past this unit before it is checked, so a refused surrogate is consumed too;
    // the callers stop at that point.
    const char16_t unit = text[index++];
    if (unit < 0xD800 || unit > 0xDFFF) {
        return unit;
    }
    // A low surrogate on its own, or a high one at the end of the text or without a low one after
    // it, has no code point.
    if (unit > 0xDBFF || index >= text.size() || text[index] < 0xDC00 || text[index] > 0xDFFF) {
        return std::nullopt;
    }
    const char16_t low = text[index++];
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
}

bool in(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

bool isNameStart(char32_t c) {
    // The gaps are deliberate: 0xD7 and 0xF7 are the multiplication and division signs, 0x37E the
    // Greek question mark.
    return c == U':' || in(c, U'A', U'Z') || c == U'_' || in(c, U'a', U'z') || in(c, 0xC0, 0xD6) ||
           in(c, 0xD8, 0xF6) || in(c, 0xF8, 0x2FF) || in(c, 0x370, 0x37D) || in(c, 0x37F, 0x1FFF) ||
           in(c, 0x200C, 0x200D) || in(c, 0x2070, 0x218F) || in(c, 0x2C00, 0x2FEF) ||
           in(c, 0x3001, 0xD7FF) || in(c, 0xF900, 0xFDCF) || in(c, 0xFDF0, 0xFFFD) ||
           in(c, 0x10000, 0xEFFFF);
}

bool isNameChar(char32_t c) {
    return isNameStart(c) || c == U'-' || c == U'.' || in(c, U'0', U'9') || c == 0xB7 ||
           in(c, 0x300, 0x36F) || in(c, 0x203F, 0x2040);
}

bool isNcName(std::u16string_view name) {
    // isXmlName takes ':' as a name character, even as the first, so the colon has to be ruled out
    // here.
    return name.find(u':') == std::u16string_view::npos && isXmlName(name);
}

} // namespace

bool isXmlName(std::u16string_view name) {
    std::size_t index = 0;
    bool first = true;
    while (index < name.size()) {
        const std::optional<char32_t> c = nextCodePoint(name, index);
        if (!c || !(first ? isNameStart(*c) : isNameChar(*c))) {
            return false;
        }
        first = false;
    }
    // Still true only for empty text, which is no name.
    return !first;
}

bool isQualifiedName(std::u16string_view name) {
    const std::size_t colon = name.find(u':');
    if (colon == std::u16string_view::npos) {
        return isNcName(name);
    }
    // The split is at the first colon. In "a:b:c" the local part "b:c" still holds one and is
    // refused; ":a" and "a:" each leave an empty half, refused as well.
    return isNcName(name.substr(0, colon)) && isNcName(name.substr(colon + 1));
}

bool isXmlText(std::u16string_view text) {
    std::size_t index = 0;
    while (index < text.size()) {
        const std::optional<char32_t> c = nextCodePoint(text, index);
        if (!c || !(*c == 0x9 || *c == 0xA || *c == 0xD || in(*c, 0x20, 0xD7FF) ||
                    in(*c, 0xE000, 0xFFFD) || in(*c, 0x10000, 0x10FFFF))) {
            return false;
        }
    }
    return true;
}

} // namespace platform::xml
