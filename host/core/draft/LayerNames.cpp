// Name lists, wildcard matching and the characters a layer name may not hold.
#include "host/core/draft/LayerNames.h"

#include "host/core/ap/Text.h"
#include "host/core/db/SymbolTable.h"

namespace draft {

// Turns text typed at the LAYER prompts into names and tests them. A line is split at commas, and
// each piece then serves either as a pattern to compare with existing names or as a candidate for
// a new layer. The functions keep no state. Star and question mark are refused in new names, which
// keeps names and patterns apart.
std::vector<std::u16string> nameList(std::u16string_view typed) {
    std::vector<std::u16string> names;
    std::size_t start = 0;
    // The test includes the end itself: for "A," start becomes 2, the size, and yields one last
    // empty piece that is skipped.
    while (start <= typed.size()) {
        std::size_t comma = typed.find(u',', start);
        if (comma == std::u16string_view::npos) {
            comma = typed.size();
        }
        const std::u16string_view name = ap::trimmed(typed.substr(start, comma - start));
        if (!name.empty()) {
            names.emplace_back(name);
        }
        start = comma + 1;
    }
    return names;
}

bool matchesWildcard(std::u16string_view name, std::u16string_view pattern) {
    const std::u16string folded = db::foldSymbolName(name);
    const std::u16string wanted = db::foldSymbolName(pattern);
    // Greedy matching with one point to come back to: the last star.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::u16string::npos;
    std::size_t resume = 0;
    while (n < folded.size()) {
        if (p < wanted.size() && (wanted[p] == u'?' || wanted[p] == folded[n])) {
            ++n;
            ++p;
        } else if (p < wanted.size() && wanted[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string::npos) {
            // Lets the last star take one more character and tries again. For WALL-1 and "*L-1"
            // the first L fits but the next L is not "-", so matching resumes at the second L and
            // succeeds.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "WALL*" accepts WALL.
    while (p < wanted.size() && wanted[p] == u'*') {
        ++p;
    }
    return p == wanted.size();
}

bool isValidLayerName(std::u16string_view name) {
    if (name.empty() || name.size() > 255 || ap::isBlank(name.front()) ||
        ap::isBlank(name.back())) {
        return false;
    }
    return name.find_first_of(u"<>/\\\":;?*|=`") == std::u16string_view::npos;
}

} // namespace draft
