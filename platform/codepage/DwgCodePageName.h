// The code page names that drawings declare ($DWGCODEPAGE) and their Windows numbers.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The Windows code page number for a drawing's code page name, ignoring case: "ANSI_<n>" and
// "DOS<n>" give n ("ANSI_936" 936, "DOS932" 932), "ISO8859-<k>" the matching 2859x page, and
// "ASCII", "MACINTOSH", "BIG5", "GB2312", "KSC5601", "JOHAB" their pages. nullopt for any other
// name ("UNDEFINED" included). The number says nothing about whether a `CodePage` of it is
// available.
std::optional<unsigned> codePageOfDwgName(std::string_view name);

} // namespace platform
