// Decoding and encoding of DXF strings, with the CAD program's escapes.
#include "host/core/dxf/TextCodec.h"

#include "host/core/dxf/Diagnostic.h"
#include "host/core/dxf/TagScanner.h"
#include "platform/codepage/DwgCodePageName.h"
#include "platform/codepage/Unicode.h"

#include <array>

namespace dxf {
namespace {

// Converts DXF strings between file bytes and UTF-16, in Latin-1, UTF-8 or a code page.
// chooseCodec() picks the encoding from the file's version and code page name, falling back to
// this page when the name is blank. decode() cuts the bytes at escapes and passes the runs between
// them to decodeRun(). encode() first tries the whole text through encodeRun(), and only if that
// cannot work goes character by character, writing escapes for what the target cannot hold.
constexpr unsigned kDefaultCodePage = 1252;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value of four hex digits at text[at], or -1.
int hex4(std::string_view text, std::size_t at) {
    // decode() passes positions without checking how much text follows, so an escape cut off by
    // the end of the string is turned down here.
    if (at + 4 > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int d = hexDigit(text[at + i]);
        if (d < 0) {
            return -1;
        }
        value = value * 16 + d;
    }
    return value;
}

// The code page of the digit n of \M+nXXXX.
unsigned multiByteCodePage(char n) {
    // Digit 1 selects 932 and digit 5 selects 936. Any other character gives 0, which decode()
    // takes as no escape.
    constexpr std::array<unsigned, 5> pages{932, 950, 949, 1361, 936};
    return n >= '1' && n <= '5' ? pages[static_cast<std::size_t>(n - '1')] : 0;
}

// True means that each byte can be widened to one UTF-16 unit unchanged. A backslash rules this
// out because it may start an escape.
bool isPlainAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
            return false;
        }
    }
    return true;
}

// Writes one UTF-16 unit as seven bytes, so U+00E9 becomes \U+00E9. A surrogate pair needs two
// calls.
void appendEscape(std::string& out, char16_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\U+";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Control characters and surrogates (a lone one cannot be encoded; pairs are tried whole).
bool needsEscape(char16_t c) {
    // Escaping a line feed as \U+000A keeps the value on its single line; a tab does no harm there
    // and stays.
    return (c < 0x20 && c != u'\t') || (c >= 0xD800 && c <= 0xDFFF);
}

// Whether byte b leads a two-byte character in the double-byte code page (0: none is one).
bool leadsDoubleByte(unsigned page, unsigned char b) {
    switch (page) {
    case 932:
        // The gap between the ranges holds single-byte half-width katakana (0xA1 to 0xDF). Taking
        // those as lead bytes would make decode() step over a real backslash after them.
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    case 1361:
        return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
        return false;
    }
}

} // namespace

void TextCodec::decodeRun(std::string_view bytes, std::u16string& out,
                          std::size_t& replaced) const {
    if (bytes.empty()) {
        return;
    }
    switch (kind_) {
    case Kind::latin1:
        for (const char c : bytes) {
            // The step through unsigned char prevents sign extension: where char is signed, byte
            // 0xE9 would otherwise become 0xFFE9.
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
        return;
    case Kind::utf8: {
        const platform::Converted<std::u16string> text = platform::utf8ToUtf16(bytes);
        out += text.text;
        replaced += text.replaced;
        return;
    }
    case Kind::codePage: {
        const platform::Converted<std::u16string> text = codePage_.decode(bytes);
        out += text.text;
        replaced += text.replaced;
        return;
    }
    }
}

platform::Converted<std::u16string> TextCodec::decode(std::string_view bytes) const {
    platform::Converted<std::u16string> result;
    if (isPlainAscii(bytes)) {
        result.text.assign(bytes.begin(), bytes.end());
        return result;
    }
    std::u16string& out = result.text;
    out.reserve(bytes.size());
    // The bytes from runStart up to i are passed over but not yet decoded. They are decoded
    // together when an escape or the end is reached, so multi-byte characters stay whole.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // In a double-byte code page a trail byte may be 0x5C, the backslash: whole characters
        // are stepped over so that only a real backslash starts an escape.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // In page 932 the bytes 0x95 0x5C are one character, not a backslash after something else.
        // A lead byte at the very end moves i one past the size; the loop then ends, and the last
        // run still includes that byte.
        if (kind_ == Kind::codePage && leadsDoubleByte(codePage_.number(), b)) {
            i += 2;
            continue;
        }
        if (bytes[i] != '\\' || i + 2 >= bytes.size() || bytes[i + 2] != '+') {
            ++i;
            continue;
        }
        const char kind = bytes[i + 1];
        if (kind == 'U') {
            // For A\U+00E9B the backslash is at 1 and the digits start at 4; the run A is decoded,
            // 0x00E9 appended, and both i and runStart become 8, the B. Surrogate halves are
            // appended singly, so two escapes in a row restore a pair.
            const int unit = hex4(bytes, i + 3);
            if (unit >= 0) {
                decodeRun(bytes.substr(runStart, i - runStart), out, result.replaced);
                out += static_cast<char16_t>(unit);
                i += 7;
                runStart = i;
                continue;
            }
        } else if (kind == 'M' && i + 3 < bytes.size()) {
            // The page comes from the escape, whatever this codec's own encoding is. \M+182A0
            // gives page 932 and the bytes 0x82 0xA0, which decode to U+3042.
            const unsigned page = multiByteCodePage(bytes[i + 3]);
            const int code = hex4(bytes, i + 4);
            if (page != 0 && code >= 0) {
                decodeRun(bytes.substr(runStart, i - runStart), out, result.replaced);
                const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
                const platform::Converted<std::u16string> ch =
                    platform::CodePage(page).decode(std::string_view(pair, 2));
                out += ch.text;
                result.replaced += ch.replaced;
                i += 8;
                runStart = i;
                continue;
            }
        }
        // A malformed escape is no error: only its backslash is stepped over, and its characters
        // stay in the run as ordinary text.
        ++i;
    }
    decodeRun(bytes.substr(runStart), out, result.replaced);
    return result;
}

// All or nothing: on false, out is as it was, which lets encode() append an escape in place of the
// failed character. For this reason Latin-1 checks the whole text before it appends.
bool TextCodec::encodeRun(std::u16string_view text, std::string& out) const {
    switch (kind_) {
    case Kind::latin1:
        for (const char16_t c : text) {
            if (c > 0xFF) {
                return false;
            }
        }
        for (const char16_t c : text) {
            out += static_cast<char>(c);
        }
        return true;
    case Kind::utf8: {
        const platform::Converted<std::string> bytes = platform::utf16ToUtf8(text);
        if (!bytes.exact()) {
            return false;
        }
        out += bytes.text;
        return true;
    }
    case Kind::codePage: {
        const platform::Converted<std::string> bytes = codePage_.encode(text);
        if (!bytes.exact()) {
            return false;
        }
        out += bytes.text;
        return true;
    }
    }
    return false;
}

std::string TextCodec::encode(std::u16string_view text) const {
    std::string out;
    bool escapable = false;
    for (const char16_t c : text) {
        escapable = escapable || needsEscape(c);
    }
    if (!escapable && encodeRun(text, out)) {
        return out;
    }
    // Character by character: each one the target holds as it is, the others as escapes.
    out.clear();
    std::size_t k = 0;
    while (k < text.size()) {
        // A pair is offered to the target as one character, since neither half can be encoded
        // alone. If the target lacks it, both halves are escaped: U+1F600 in Latin-1 becomes
        // \U+D83D\U+DE00. A lone surrogate goes straight to its escape.
        const bool pair =
            k + 1 < text.size() && isHighSurrogate(text[k]) && isLowSurrogate(text[k + 1]);
        const std::u16string_view ch = text.substr(k, pair ? 2 : 1);
        if (!(pair || !needsEscape(ch[0])) || !encodeRun(ch, out)) {
            for (const char16_t unit : ch) {
                appendEscape(out, unit);
            }
        }
        k += ch.size();
    }
    return out;
}

// The version is tested first, so a UTF-8 version ignores the code page name. A message comes back
// only when a named page cannot be used; a blank name gets the default silently.
CodecChoice chooseCodec(DxfVersion version, std::string_view dwgCodePage) {
    if (isUtf8(version)) {
        return {TextCodec::utf8(), std::nullopt};
    }
    const std::string_view name = trimBlanks(dwgCodePage);
    if (name.empty()) {
        return {TextCodec::codePage(kDefaultCodePage), std::nullopt};
    }
    const std::optional<unsigned> number = platform::codePageOfDwgName(name);
    if (!number) {
        return {TextCodec::latin1(),
                u"unknown code page \"" + ascii(name) + u"\": text read as Latin-1"};
    }
    // 65001 is the Windows number for UTF-8, which has its own kind here and needs no code page
    // lookup.
    if (*number == 65001) {
        return {TextCodec::utf8(), std::nullopt};
    }
    if (!platform::CodePage(*number).isAvailable()) {
        // Latin-1 serves as the fallback because it gives each byte a character of the same value,
        // so reading goes on and the bytes can be recovered from the text.
        return {TextCodec::latin1(),
                u"code page \"" + ascii(name) + u"\" is not available: text read as Latin-1"};
    }
    return {TextCodec::codePage(*number), std::nullopt};
}

} // namespace dxf
