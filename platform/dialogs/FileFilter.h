// The file dialog's filter text ("Data File(*.txt)|*.txt||") and its default extension.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dialogs {

struct FilterEntry {
    std::u16string description; // "Data File(*.txt)"
    std::u16string patterns;    // "*.txt", or several separated by ';'
};

// The description|patterns pairs of a filter, in order. Parsing stops at the first empty
// description (the "||" that ends the text); a description without its patterns is dropped.
std::vector<FilterEntry> parseFileFilter(std::u16string_view filter);

// `path` with the default extension appended when its last component has no extension (no
// '.' after the last '/'). The extension may be given as "txt", ".txt" or "*.txt"; an empty
// one, or a path ending in '/', leaves the path as it is.
std::u16string withDefaultExtension(std::u16string_view path, std::u16string_view extension);

} // namespace platform::dialogs
