// Parsing of filter texts and the default extension rule.
#include "platform/dialogs/FileFilter.h"

namespace platform::dialogs {

// Splits a filter text into pairs of parts separated by bars, and completes a path whose file name
// has no dot with an extension. Parsing ends at an empty first part or one without a bar behind
// it, so "A|*.a|B|*.b||" gives two entries and stops at the final bar.
std::vector<FilterEntry> parseFileFilter(std::u16string_view filter) {
    std::vector<FilterEntry> entries;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const std::size_t bar = filter.find(u'|', pos);
        if (bar == std::u16string_view::npos || bar == pos) {
            break;
        }
        const std::size_t end = filter.find(u'|', bar + 1);
        const std::size_t stop = end == std::u16string_view::npos ? filter.size() : end;
        // A pair with an empty second part is left out, but parsing goes on: "A||B|*.b" gives only
        // B.
        if (stop > bar + 1) {
            entries.push_back({std::u16string(filter.substr(pos, bar - pos)),
                               std::u16string(filter.substr(bar + 1, stop - bar - 1))});
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return entries;
}

std::u16string withDefaultExtension(std::u16string_view path, std::u16string_view extension) {
    std::u16string result(path);
    // Accepts a pattern as well as a bare extension: "*.txt" becomes "txt", while "*.*" becomes
    // empty and leaves the path unchanged.
    while (!extension.empty() && (extension.front() == u'*' || extension.front() == u'.')) {
        extension.remove_prefix(1);
    }
    const std::size_t slash = result.rfind(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    // Only dots after the last slash count, so "a.b/c" with "txt" becomes "a.b/c.txt", while ".c"
    // stays as it is.
    if (extension.empty() || nameStart == result.size() ||
        result.find(u'.', nameStart) != std::u16string::npos) {
        return result;
    }
    result += u'.';
    result += extension;
    return result;
}

} // namespace platform::dialogs
