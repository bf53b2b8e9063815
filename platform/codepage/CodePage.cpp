// Windows code page numbers mapped to glibc's iconv names, and the conversions through them.
#include "platform/codepage/CodePage.h"

#include "platform/codepage/IconvConverter.h"
#include "platform/codepage/Unicode.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Finds the iconv name for a code page number in a sorted table and sends each conversion either
// to the calling thread's converter or to an ASCII-only fallback. The constructor settles the
// name, and from then on a null name marks the page as unavailable. Decoding and encoding look the
// converter up again on each call instead of storing it, because a converter belongs to one thread
// while a CodePage may be shared.
struct IconvName {
    unsigned number;
    const char* name;
};

// Sorted by number. Windows 950 and 949 are glibc's BIG5 and UHC under their CP aliases.
constexpr IconvName kIconvNames[] = {
    {437, "CP437"},         {737, "CP737"},        {775, "CP775"},
    {850, "CP850"},         {852, "CP852"},        {855, "CP855"},
    {857, "CP857"},         {858, "CP858"},        {860, "CP860"},
    {861, "CP861"},         {862, "CP862"},        {863, "CP863"},
    {864, "CP864"},         {865, "CP865"},        {866, "CP866"},
    {869, "CP869"},         {874, "CP874"},        {932, "CP932"},
    {936, "CP936"},         {949, "CP949"},        {950, "CP950"},
    {1250, "CP1250"},       {1251, "CP1251"},      {1252, "CP1252"},
    {1253, "CP1253"},       {1254, "CP1254"},      {1255, "CP1255"},
    {1256, "CP1256"},       {1257, "CP1257"},      {1258, "CP1258"},
    {1361, "JOHAB"},        {10000, "MACINTOSH"},  {20127, "ANSI_X3.4-1968"},
    {20866, "KOI8-R"},      {21866, "KOI8-U"},     {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"}, {54936, "GB18030"},
};

const char* iconvNameOf(unsigned number) {
    const auto found = std::lower_bound(
        std::begin(kIconvNames), std::end(kIconvNames), number,
        [](const IconvName& entry, unsigned wanted) { return entry.number < wanted; });
    // The search stops at the first number not below the wanted one, so a gap has to be told from
    // a hit: 951 stops at 1250 and gives nullptr, and 60000 reaches the end.
    return found != std::end(kIconvNames) && found->number == number ? found->name : nullptr;
}

// What is left when no converter can be had: ASCII is kept, everything else is replaced.
Converted<std::u16string> decodeAsciiOnly(std::string_view bytes) {
    Converted<std::u16string> result;
    result.text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        result.text.push_back(byte < 0x80 ? byte : kReplacementCharacter);
        // Counts bytes, not characters, since nothing here tells which bytes belong together: a
        // two-byte character with both bytes above 0x7F adds 2.
        result.replaced += byte < 0x80 ? 0 : 1;
    }
    return result;
}

Converted<std::string> encodeAsciiOnly(std::u16string_view text) {
    Converted<std::string> result;
    result.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // Passes over the low half, so that the pair D83D DE00 gives one question mark and counts
        // once.
        i += pair ? 1 : 0;
        result.text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        result.replaced += unit < 0x80 ? 0 : 1;
    }
    return result;
}

} // namespace

CodePage::CodePage(unsigned number) : number_(number), iconvName_(iconvNameOf(number)) {
    // Opens the converter on the constructing thread, so that isAvailable already reflects a name
    // that iconv refuses.
    if (iconvName_ != nullptr && threadConverter(number_, iconvName_) == nullptr) {
        iconvName_ = nullptr;
    }
}

Converted<std::u16string> CodePage::decode(std::string_view bytes) const {
    // May be null even with a name set: a thread new to this page opens its own descriptors, which
    // can fail, and the fallback then takes over.
    const IconvConverter* converter = iconvName_ ? threadConverter(number_, iconvName_) : nullptr;
    return converter ? converter->decode(bytes) : decodeAsciiOnly(bytes);
}

Converted<std::string> CodePage::encode(std::u16string_view text) const {
    const IconvConverter* converter = iconvName_ ? threadConverter(number_, iconvName_) : nullptr;
    return converter ? converter->encode(text) : encodeAsciiOnly(text);
}

} // namespace platform
