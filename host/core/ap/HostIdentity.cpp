// Release names and the applications key.
#include "host/core/ap/HostIdentity.h"

#include "host/core/ap/Text.h"

namespace ap {
namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The digits from pos up to the first non-digit; -1 when there are none or too many.
int digitsAt(std::u16string_view text, std::size_t& pos) {
    int value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        if (pos - start >= 4) {
            return -1;
        }
        value = value * 10 + (text[pos] - u'0');
        ++pos;
    }
    return pos > start ? value : -1;
}

} // namespace

int HostIdentity::apiRelease() const {
    std::size_t pos = 1;
    return release.size() > 1 ? digitsAt(release, pos) : -1;
}

std::u16string HostIdentity::applicationsKey() const {
    return concat({u"SOFTWARE\\Autodesk\\AutoCAD\\", release, u"\\", product, u"\\Applications"});
}

std::optional<HostIdentity> makeHostIdentity(std::u16string_view release,
                                             std::u16string_view product) {
    if (release.size() < 4 || release.front() != u'R') {
        return std::nullopt;
    }
    std::size_t pos = 1;
    if (digitsAt(release, pos) < 0 || pos >= release.size() || release[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    if (digitsAt(release, pos) < 0 || pos != release.size()) {
        return std::nullopt;
    }
    if (product.empty() || product.find(u'\\') != std::u16string_view::npos ||
        product.find_first_of(u"\r\n") != std::u16string_view::npos) {
        return std::nullopt;
    }
    return HostIdentity{std::u16string(release), std::u16string(product)};
}

} // namespace ap
