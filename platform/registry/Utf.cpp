// Strict UTF-8 <-> UTF-16 conversion for the hive files.
#include "platform/registry/Utf.h"

#include <cstdint>

namespace platform::registry {
namespace {

// Converts between UTF-8 and UTF-16 one code point at a time: text is decoded to a char32_t,
// checked, and appended in the other encoding. The strict conversions give up the whole result at
// the first malformed sequence, while the lossy one puts U+FFFD in its place and goes on. The
// append helpers check nothing, so surrogates and values above 0x10FFFF must be refused before
// they are reached.
bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The lead byte tells the length and each following byte carries six bits: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten bits DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one code point at text[pos], advancing pos; empty on a malformed sequence, in which
// case pos has moved past the first byte only.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<std::uint8_t>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // The least code point that needs this length. C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < static_cast<std::size_t>(length)) {
        return std::nullopt;
    }
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) {
        return std::nullopt;
    }
    // Moved only on success, so after a failure the lossy conversion resumes at the byte after the
    // lead: a cut-off E2 82 gives two U+FFFD.
    pos += length;
    return c;
}

} // namespace

std::optional<std::string> toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment consumes the low
            // half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::optional<std::u16string> toUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result, as no UTF-8 sequence yields more UTF-16 units than it has
    // bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = decodeUtf8(text, pos);
        if (!c) {
            return std::nullopt;
        }
        appendUtf16(out, *c);
    }
    return out;
}

std::u16string toUtf16Lossy(std::string_view text) {
    std::u16string out;
    for (std::size_t pos = 0; pos < text.size();) {
        appendUtf16(out, decodeUtf8(text, pos).value_or(U'\uFFFD'));
    }
    return out;
}

} // namespace platform::registry
