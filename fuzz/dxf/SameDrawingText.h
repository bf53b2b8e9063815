// The round-trip check of the DXF fuzzer and of its replay in the test suite.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace dxf::fuzz {

// Whether two files that the writer wrote are the same, line by line, but for the values of
// the header's extents ($EXTMIN, $EXTMAX), which only have to agree to 1e-9 of their size. The
// writer derives the extents from the entities, and a drawing read back need not give the same
// last bits: an arc's angles are read in degrees and kept in radians, so the same text may come
// back one unit in the last place apart, and the extents with it.
inline bool sameDrawingText(std::string_view first, std::string_view second) {
    const auto nextLine = [](std::string_view& text) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return line;
    };
    const auto closeNumbers = [](std::string_view a, std::string_view b) {
        const auto parse = [](std::string_view text, double& value) {
            while (!text.empty() && text.front() == ' ') {
                text.remove_prefix(1);
            }
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            return error == std::errc() && end == text.data() + text.size();
        };
        double x = 0;
        double y = 0;
        return parse(a, x) && parse(b, y) &&
               std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    };
    int extentLines = 0; // lines still to come of an extents variable: code, value, ...
    while (!first.empty() || !second.empty()) {
        if (first.empty() || second.empty()) {
            return false;
        }
        const std::string_view a = nextLine(first);
        const std::string_view b = nextLine(second);
        const bool valueLine = extentLines > 0 && extentLines % 2 == 1;
        if (a != b && !(valueLine && closeNumbers(a, b))) {
            return false;
        }
        extentLines =
            extentLines > 0 ? extentLines - 1 : (a == "$EXTMIN" || a == "$EXTMAX" ? 6 : 0);
    }
    return true;
}

} // namespace dxf::fuzz
