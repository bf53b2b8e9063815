// Pattern files parsed into line families, and the host's own small set of patterns.
#include "host/core/db/HatchPatterns.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace db {
namespace {

// Reads hatch pattern text into line families and lays them out for drawing. parsePatternFile()
// goes through the text line by line: a header line selects the entry to which the number lines
// after it are added, with angles turned into radians. builtInPatterns() sends the host's own text
// through the same parser. placedPattern() then applies scale and rotation to copies of the lines;
// only there do offsets leave the line's own frame, so a parsed definition has to pass through it
// before its offsets can be used in the plane.
constexpr double kDegree = std::numbers::pi / 180.0;

// The host's patterns, in the pattern file format; drawn for this host, 3.175 (an eighth of an
// inch) between lines at scale 1.
constexpr char16_t kBuiltIn[] = uR"(;; cadhost's own hatch patterns
*LINE, Parallel lines
0, 0,0, 0,3.175
*ANSI31, Lines at 45 degrees
45, 0,0, 0,3.175
*ANSI37, Lines crossed at 45 and 135 degrees
45, 0,0, 0,3.175
135, 0,0, 0,3.175
*NET, A square grid
0, 0,0, 0,3.175
90, 0,0, 0,3.175
*DASH, Dashed lines
0, 0,0, 3.175,3.175, 3.175,-3.175
*DOTS, Staggered dots
0, 0,0, 0.79375,1.5875, 0,-1.5875
*BRICK, Courses of bricks
0, 0,0, 0,6.35
90, 0,0, 0,-12.7, 6.35,-6.35
90, 6.35,6.35, 0,-12.7, 6.35,-6.35
*CROSS, Small crosses
0, 0,0, 0,6.35, 3.175,-3.175
90, 1.5875,-1.5875, 0,-6.35, 3.175,-3.175
)";

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    // The carriage return is dropped only at the end, where splitting a CRLF text at the newline
    // leaves it.
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Changes only a to z; other letters stay as they are, so names with accented letters still differ
// by case.
std::u16string upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return out;
}

// The comma-separated numbers of a line; none when one is not a number.
std::optional<std::vector<double>> numbers(std::u16string_view line) {
    std::vector<double> values;
    while (true) {
        const std::size_t comma = line.find(u',');
        // Without a further comma, find gives npos and substr takes the whole rest as the last
        // field.
        const std::u16string_view field = trimmed(line.substr(0, comma));
        std::string ascii;
        for (const char16_t c : field) {
            // Checked before the narrowing cast, which could otherwise turn a foreign character
            // into a digit: U+0130 would become 0x30, the digit 0.
            if (c >= 0x80) {
                return std::nullopt;
            }
            ascii += static_cast<char>(c);
        }
        double value = 0.0;
        const char* end = ascii.data() + ascii.size();
        const auto [stop, error] = std::from_chars(ascii.data(), end, value);
        // from_chars stops quietly at the first character it cannot use, so "3.5x" is caught by
        // stop != end. It also reads "inf" and "nan", which isFinite rejects. An empty field, as
        // after a trailing comma, fails the whole line.
        if (ascii.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
            return std::nullopt;
        }
        values.push_back(value);
        if (comma == std::u16string_view::npos) {
            return values;
        }
        line.remove_prefix(comma + 1);
    }
}

// Rotates counterclockwise by an angle in radians.
AcGeVector2d turned(const AcGeVector2d& v, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

std::map<std::u16string, PatternDefinition> parsePatternFile(std::u16string_view text) {
    std::map<std::u16string, PatternDefinition> patterns;
    PatternDefinition* current = nullptr;
    while (!text.empty()) {
        const std::size_t newline = text.find(u'\n');
        std::u16string_view line = text.substr(0, newline);
        // The npos case is separate because npos + 1 wraps to 0: nothing would be removed and the
        // loop would never end.
        text.remove_prefix(newline == std::u16string_view::npos ? text.size() : newline + 1);
        if (const std::size_t comment = line.find(u';'); comment != std::u16string_view::npos) {
            line = line.substr(0, comment);
        }
        line = trimmed(line);
        if (line.empty()) {
            continue;
        }
        if (line.front() == u'*') {
            const std::size_t comma = line.find(u',');
            // With no comma the count is npos - 1, which substr cuts to the length of the line, so
            // the whole rest is the name.
            const std::u16string name = upper(trimmed(line.substr(1, comma - 1)));
            // Map entries do not move when others are inserted, so the pointer stays good. A
            // header without a name sets it to null, and the lines below it are skipped rather
            // than added to the previous pattern.
            current = name.empty() ? nullptr : &patterns[name];
            // A name that appears again starts from an empty definition, so the last one wins.
            if (current != nullptr) {
                *current = {};
                if (comma != std::u16string_view::npos) {
                    current->description = trimmed(line.substr(comma + 1));
                }
            }
            continue;
        }
        const std::optional<std::vector<double>> values = numbers(line);
        if (current == nullptr || !values || values->size() < 5) {
            continue;
        }
        ge::PatternLine pattern;
        pattern.angle = (*values)[0] * kDegree;
        pattern.base = AcGePoint2d((*values)[1], (*values)[2]);
        pattern.offset = AcGeVector2d((*values)[3], (*values)[4]);
        // Exactly five numbers leave dashes empty.
        pattern.dashes.assign(values->begin() + 5, values->end());
        current->lines.push_back(std::move(pattern));
    }
    return patterns;
}

// Parsed on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::map<std::u16string, PatternDefinition>& builtInPatterns() {
    static const std::map<std::u16string, PatternDefinition> patterns = parsePatternFile(kBuiltIn);
    return patterns;
}

std::vector<ge::PatternLine> placedPattern(const PatternDefinition& pattern, double scale,
                                           double angle) {
    std::vector<ge::PatternLine> lines;
    for (const ge::PatternLine& line : pattern.lines) {
        ge::PatternLine placed;
        placed.angle = line.angle + angle;
        placed.base = AcGePoint2d::kOrigin + turned(line.base.asVector() * scale, angle);
        // The offset is turned twice, first out of the line's frame, then by the hatch angle. For
        // ANSI31 at scale 1 and angle 0, (0, 3.175) turned by 45 degrees becomes about (-2.245,
        // 2.245). The base is already in the pattern's frame and needs only the second turn.
        placed.offset = turned(turned(line.offset, line.angle) * scale, angle);
        for (const double dash : line.dashes) {
            placed.dashes.push_back(dash * scale);
        }
        lines.push_back(std::move(placed));
    }
    return lines;
}

} // namespace db
