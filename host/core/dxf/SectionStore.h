// Where a drawing keeps the sections the host does not interpret (CLASSES, THUMBNAILIMAGE, ...).
#pragma once

#include <string>
#include <string_view>

namespace dxf {

// They are kept among the header variables, under the section's name after a '*' ("*CLASSES"):
// no header variable's name starts with '*' (they all start with '$'), and a kept section must
// not take a handle, as an object would. Each holds its groups as read, 0 groups included; the
// writer writes "*CLASSES" as the CLASSES section and the others after OBJECTS, in their order.
inline constexpr char16_t kSectionMark = u'*';

inline std::u16string sectionVariable(std::u16string_view section) {
    std::u16string name;
    name.reserve(section.size() + 1);
    name.push_back(kSectionMark);
    name.append(section);
    return name;
}

inline bool isSectionVariable(std::u16string_view name) {
    return !name.empty() && name.front() == kSectionMark;
}

} // namespace dxf
