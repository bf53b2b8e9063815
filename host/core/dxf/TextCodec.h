// The text of DXF strings: bytes of the file's code page or UTF-8, with the \U+ and \M+ escapes.
#pragma once

#include "host/core/dxf/DxfVersion.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/Converted.h"

#include <optional>
#include <string>
#include <string_view>

namespace dxf {

// How a file's string bytes become text, and text becomes bytes again.
// - utf8: R2007 (AC1021) and later, whatever $DWGCODEPAGE says.
// - codePage: the Windows code page the drawing declares (936 through the platform's GBK).
// - latin1: bytes as code points 0 to 255 (a code page this system does not know).
class TextCodec {
public:
    enum class Kind { utf8, codePage, latin1 };

    static TextCodec utf8() { return TextCodec(Kind::utf8, 0); }
    static TextCodec latin1() { return TextCodec(Kind::latin1, 0); }
    // The code page must be available (platform::CodePage::isAvailable).
    static TextCodec codePage(unsigned number) { return TextCodec(Kind::codePage, number); }

    Kind kind() const { return kind_; }
    unsigned codePageNumber() const { return codePage_.number(); }

    // Decodes a string value. Besides the bytes, the escapes that the CAD program writes are
    // decoded: \U+XXXX (a UTF-16 unit, four hex digits) and \M+nXXXX (a double-byte character
    // of code page n: 1 = 932, 2 = 950, 3 = 949, 4 = 1361, 5 = 936). An escape that does not
    // have that form is kept as text. Bytes that do not decode become U+FFFD (counted in
    // replaced). Safe to call from several threads.
    platform::Converted<std::u16string> decode(std::string_view bytes) const;

    // Encodes text for a string value. A character that the code page cannot hold becomes
    // \U+XXXX (two escapes for a character outside the BMP), as the CAD program writes it;
    // control characters (below U+0020, tab excepted) too, since a line end inside a value would
    // break the file. Lone surrogates become \U+XXXX as well, so nothing is lost in UTF-8 either.
    std::string encode(std::u16string_view text) const;

private:
    TextCodec(Kind kind, unsigned number) : kind_(kind), codePage_(number) {}

    void decodeRun(std::string_view bytes, std::u16string& out, std::size_t& replaced) const;
    bool encodeRun(std::u16string_view text, std::string& out) const;

    Kind kind_;
    platform::CodePage codePage_;
};

// The codec of a drawing: its version and $DWGCODEPAGE value (empty when it has none). A name
// that names no code page, or one that this system's iconv lacks, gives latin1 and a warning;
// a file without a code page is read as ANSI_1252, the CAD program's default.
struct CodecChoice {
    TextCodec codec;
    std::optional<std::u16string> warning;
};
CodecChoice chooseCodec(DxfVersion version, std::string_view dwgCodePage);

} // namespace dxf
