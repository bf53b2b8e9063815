// The DXF versions the reader and writer know, by their $ACADVER names.
#pragma once

#include <optional>
#include <string_view>

namespace dxf {

// Ordered by age: R12 (AC1009) to R2018 (AC1032).
enum class DxfVersion { AC1009, AC1012, AC1014, AC1015, AC1018, AC1021, AC1024, AC1027, AC1032 };

// The version of an $ACADVER value. Older names (AC1006 and before) read as AC1009 and newer
// ones (AC1033 and after) as AC1032, with exact set to false; nullopt for a value that is no
// version name at all.
struct VersionOfName {
    DxfVersion version;
    bool exact;
};
std::optional<VersionOfName> versionOfName(std::string_view name);
std::u16string_view versionName(DxfVersion version);

// R13 and later write subclass markers (100), owners (330) and the BLOCK_RECORD table; R2000
// and later the layouts; R2007 and later keep their text in UTF-8.
inline bool hasSubclassMarkers(DxfVersion v) {
    return v >= DxfVersion::AC1012;
}
inline bool hasLayouts(DxfVersion v) {
    return v >= DxfVersion::AC1015;
}
inline bool isUtf8(DxfVersion v) {
    return v >= DxfVersion::AC1021;
}

} // namespace dxf
