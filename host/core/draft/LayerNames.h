// Layer names as LAYER reads them: lists with wildcards, and names a new layer may take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace draft {

// The names of a comma-separated list, blanks around each dropped, empty ones skipped.
std::vector<std::u16string> nameList(std::u16string_view typed);

// Whether name matches pattern: "*" any run of characters, "?" any one, letters A-Z equal to
// a-z (as symbol names compare), everything else exactly.
bool matchesWildcard(std::u16string_view name, std::u16string_view pattern);

// Whether a new layer may be called name: not empty, at most 255 characters, no blank at
// either end and none of < > / \ " : ; ? * | = `.
bool isValidLayerName(std::u16string_view name);

} // namespace draft
