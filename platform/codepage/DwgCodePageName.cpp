// Drawing code page names: the numbered families by rule, the named pages by table.
#include "platform/codepage/DwgCodePageName.h"

#include <charconv>
#include <string>

namespace platform {
namespace {

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The decimal number that makes up all of `digits`, if any.
std::optional<unsigned> wholeNumber(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

struct NamedPage {
    std::string_view name;
    unsigned number;
};

constexpr NamedPage kNamedPages[] = {
    {"ASCII", 20127}, {"MACINTOSH", 10000}, {"BIG5", 950},
    {"GB2312", 936},  {"KSC5601", 949},     {"JOHAB", 1361},
};

// ISO 8859 parts that have a Windows number; 10 to 12 and 14 have none.
std::optional<unsigned> isoPage(unsigned part) {
    if ((part >= 1 && part <= 9) || part == 13 || part == 15) {
        return 28590 + part;
    }
    return std::nullopt;
}

} // namespace

std::optional<unsigned> codePageOfDwgName(std::string_view name) {
    const std::string upper = upperAscii(name);
    const std::string_view text = upper;
    if (text.starts_with("ANSI_")) {
        return wholeNumber(text.substr(5));
    }
    if (text.starts_with("DOS")) {
        return wholeNumber(text.substr(3));
    }
    if (text.starts_with("ISO8859-")) {
        const std::optional<unsigned> part = wholeNumber(text.substr(8));
        return part ? isoPage(*part) : std::nullopt;
    }
    for (const NamedPage& page : kNamedPages) {
        if (page.name == text) {
            return page.number;
        }
    }
    return std::nullopt;
}

} // namespace platform
