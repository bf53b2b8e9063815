// Release names and the applications key.
#include "host/core/ap/HostIdentity.h"

#include "host/core/ap/Text.h"

#include <array>

namespace ap {
namespace {

// Checks and takes apart release names such as "R18.2", builds the registry key of a release and
// product, and looks pairs up in a fixed table. makeHostIdentity is the checked way to an
// identity, and digitsAt does the number parsing for it and for apiRelease, moving the caller's
// position past the digits it read.
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The digits from pos up to the first non-digit; -1 when there are none or too many.
int digitsAt(std::u16string_view text, std::size_t& pos) {
    int value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        // Four digits at most, so the value stays within 9999 and cannot overflow; a fifth digit
        // refuses the whole number.
        if (pos - start >= 4) {
            return -1;
        }
        value = value * 10 + (text[pos] - u'0');
        ++pos;
    }
    return pos > start ? value : -1;
}

constexpr std::array<KnownRelease, 6> kKnownReleases = {{
    {u"R17.0", u"ACAD-5001:804", u"AutoCAD 2007"},
    {u"R17.1", u"ACAD-6001:804", u"AutoCAD 2008"},
    {u"R17.2", u"ACAD-7001:804", u"AutoCAD 2009"},
    {u"R18.0", u"ACAD-8001:804", u"AutoCAD 2010"},
    {u"R18.1", u"ACAD-9001:804", u"AutoCAD 2011"},
    {u"R18.2", u"ACAD-A001:804", u"AutoCAD 2012"},
}};

} // namespace

int HostIdentity::apiRelease() const {
    // Skips the "R": for "R18.2" the digits 1 and 8 give 18 and reading stops at the dot.
    std::size_t pos = 1;
    return release.size() > 1 ? digitsAt(release, pos) : -1;
}

std::u16string HostIdentity::applicationsKey() const {
    return concat({u"SOFTWARE\\Autodesk\\AutoCAD\\", release, u"\\", product, u"\\Applications"});
}

std::optional<HostIdentity> makeHostIdentity(std::u16string_view release,
                                             std::u16string_view product) {
    // The shortest well-formed release has four characters, as in "R1.0".
    if (release.size() < 4 || release.front() != u'R') {
        return std::nullopt;
    }
    std::size_t pos = 1;
    if (digitsAt(release, pos) < 0 || pos >= release.size() || release[pos] != u'.') {
        return std::nullopt;
    }
    ++pos;
    // The minor number must reach the end of the text, so "R18.2a" is refused.
    if (digitsAt(release, pos) < 0 || pos != release.size()) {
        return std::nullopt;
    }
    if (product.empty() || product.find(u'\\') != std::u16string_view::npos ||
        product.find_first_of(u"\r\n") != std::u16string_view::npos) {
        return std::nullopt;
    }
    return HostIdentity{std::u16string(release), std::u16string(product)};
}

std::span<const KnownRelease> knownReleases() {
    return kKnownReleases;
}

const KnownRelease* findKnownRelease(std::u16string_view release, std::u16string_view product) {
    for (const KnownRelease& known : kKnownReleases) {
        if (known.release == release && known.product == product) {
            // Points into the static table, so it stays valid after the call.
            return &known;
        }
    }
    return nullptr;
}

} // namespace ap
