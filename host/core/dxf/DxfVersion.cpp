// Version names of $ACADVER.
#include "host/core/dxf/DxfVersion.h"

#include "host/core/dxf/TagScanner.h"

#include <array>
#include <charconv>

namespace dxf {
namespace {

// Translates between $ACADVER names and the enum through one table. A name is parsed to its number
// and matched to the nearest version that is not newer, clamped at both ends, while the way back
// is a plain index.
struct Named {
    DxfVersion version;
    std::u16string_view name;
    int number;
};

// Must stay in the order of the enumerators and ascending by number: versionName() indexes by the
// enumerator's value, and versionOfName() relies on the ends and on the last match.
constexpr std::array<Named, 9> kVersions{{
    {DxfVersion::AC1009, u"AC1009", 1009},
    {DxfVersion::AC1012, u"AC1012", 1012},
    {DxfVersion::AC1014, u"AC1014", 1014},
    {DxfVersion::AC1015, u"AC1015", 1015},
    {DxfVersion::AC1018, u"AC1018", 1018},
    {DxfVersion::AC1021, u"AC1021", 1021},
    {DxfVersion::AC1024, u"AC1024", 1024},
    {DxfVersion::AC1027, u"AC1027", 1027},
    {DxfVersion::AC1032, u"AC1032", 1032},
}};

} // namespace

std::optional<VersionOfName> versionOfName(std::string_view name) {
    name = trimBlanks(name);
    if (name.size() != 6 || (name[0] != 'A' && name[0] != 'a') ||
        (name[1] != 'C' && name[1] != 'c')) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data() + 2, name.data() + 6, number);
    // All four characters must be used up: "AC10x5" stops at the x and is no version name.
    if (ec != std::errc() || end != name.data() + 6) {
        return std::nullopt;
    }
    if (number <= kVersions.front().number) {
        return VersionOfName{DxfVersion::AC1009, number == kVersions.front().number};
    }
    if (number >= kVersions.back().number) {
        return VersionOfName{DxfVersion::AC1032, number == kVersions.back().number};
    }
    // Between two known versions (AC1013, a pre-release name): the older of the two.
    DxfVersion version = DxfVersion::AC1009;
    bool exact = false;
    // The last entry not above number wins: 1016 passes 1015 and stops short of 1018, giving
    // AC1015 with exact false.
    for (const Named& v : kVersions) {
        if (v.number <= number) {
            version = v.version;
            exact = v.number == number;
        }
    }
    return VersionOfName{version, exact};
}

std::u16string_view versionName(DxfVersion version) {
    return kVersions[static_cast<std::size_t>(version)].name;
}

} // namespace dxf
