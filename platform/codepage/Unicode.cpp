// UTF-8 <-> UTF-16 by the well-formed byte sequences of the Unicode standard (its table 3-7).
#include "platform/codepage/Unicode.h"

#include <cstdint>

namespace platform {
namespace {

// Converts between UTF-8 and UTF-16 in one forward pass each way, going through a code point for
// whatever is not plain ASCII. Decoding classifies the lead byte, gathers the bytes that fit it
// and appends one or two units; encoding joins surrogate pairs and appends one to four bytes.
// Ill-formed input never stops a loop: it is replaced by U+FFFD, counted, and reading goes on
// behind it.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// What a lead byte promises: the sequence length and the range of its second byte, which is
// where overlong forms, surrogates and values above U+10FFFF are excluded. Length 0 marks a byte
// that starts no sequence.
struct LeadByte {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

// C0 and C1 could only start overlong forms of ASCII, and F5 and above would exceed U+10FFFF, so
// they fall through to length 0 together with stray continuation bytes.
LeadByte classifyLead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    // Has to be tested before the E1 to EF range, which contains ED: a second byte from A0 up
    // would encode a surrogate, D800 to DFFF.
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

void appendCodePoint(std::u16string& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // Leaves 20 bits, ten for each surrogate: 1F600 becomes F600, which splits into 3D and 200 and
    // gives D83D DE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

Converted<std::u16string> utf8ToUtf16(std::string_view utf8) {
    Converted<std::u16string> result;
    // Enough for the whole result: a sequence of up to three bytes gives one unit, one of four
    // bytes gives two, and a replacement uses up at least one byte.
    result.text.reserve(utf8.size());
    const auto byteAt = [&](std::size_t i) {
        return static_cast<unsigned char>(utf8[i]);
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            result.text.push_back(lead);
            ++i;
            continue;
        }
        const LeadByte expect = classifyLead(lead);
        // Keeps the payload bits of the lead: the mask is 1F for length 2, 0F for 3 and 07 for 4.
        // For length 0 the value is never used.
        std::uint32_t codePoint = lead & (0x7F >> expect.length);
        // Consume the longest well-formed prefix; it ends where a byte breaks the pattern, and
        // that byte starts the next sequence.
        std::size_t consumed = 1;
        // Only the second byte has a range that depends on the lead; later ones need just be
        // continuation bytes. E2 82 AC builds up 2, then 82, then 20AC.
        if (expect.length > 0 && i + 1 < utf8.size() && byteAt(i + 1) >= expect.secondMin &&
            byteAt(i + 1) <= expect.secondMax) {
            codePoint = (codePoint << 6) | (byteAt(i + 1) & 0x3F);
            consumed = 2;
            while (consumed < static_cast<std::size_t>(expect.length) &&
                   i + consumed < utf8.size() && isContinuation(byteAt(i + consumed))) {
                codePoint = (codePoint << 6) | (byteAt(i + consumed) & 0x3F);
                ++consumed;
            }
        }
        // A sequence that broke off gives one replacement for the bytes consumed: E2 82 41 yields
        // U+FFFD for the first two, and 41 is then read as "A".
        if (expect.length > 0 && consumed == static_cast<std::size_t>(expect.length)) {
            appendCodePoint(result.text, codePoint);
        } else {
            result.text.push_back(kReplacementCharacter);
            ++result.replaced;
        }
        i += consumed;
    }
    return result;
}

Converted<std::string> utf16ToUtf8(std::u16string_view utf16) {
    Converted<std::string> result;
    result.text.reserve(utf16.size());
    std::size_t i = 0;
    while (i < utf16.size()) {
        const char16_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            // Reverses the split into surrogates: D83D DE00 gives 10000 + F400 + 200 = 1F600.
            appendUtf8(result.text, 0x10000 + ((unit - 0xD800u) << 10) + (utf16[i + 1] - 0xDC00u));
            i += 2;
            continue;
        }
        // Only unpaired surrogates get here. Just one unit is passed over, so whatever follows a
        // lone high surrogate is still converted in its own right.
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(result.text, kReplacementCharacter);
            ++result.replaced;
        } else {
            appendUtf8(result.text, unit);
        }
        ++i;
    }
    return result;
}

} // namespace platform
