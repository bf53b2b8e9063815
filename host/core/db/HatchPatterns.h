// Hatch patterns by name: pattern files (.pat) read into line families, and the host's own set.
#pragma once

#include "host/core/ge/HatchLines.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// A pattern as a pattern file defines it: its lines at scale 1 and angle 0, each "angle,
// x-origin, y-origin, delta-x, delta-y [, dash, ...]" with delta-x along the line and delta-y
// across it (the line's own frame), angles in degrees.
struct PatternDefinition {
    std::u16string description;
    std::vector<ge::PatternLine> lines; // offsets in the line's own frame
};

// The patterns of a pattern file's text: "*NAME[, description]" starts a pattern, the lines
// after it are its lines; ";" starts a comment; blank lines are skipped. A line that is not
// numbers ends nothing but is skipped. Names are kept in capitals (patterns are looked up
// without regard to case).
std::map<std::u16string, PatternDefinition> parsePatternFile(std::u16string_view text);

// The host's own patterns: LINE, ANSI31 (lines at 45 degrees), ANSI37 (crossed at 45 and 135
// degrees), NET (a square grid), DASH, DOTS, BRICK and CROSS, sized for a scale of 1 in
// millimetres (3.175 between lines).
const std::map<std::u16string, PatternDefinition>& builtInPatterns();

// The lines of a pattern as a HATCH draws them at scale and angle (radians): every line turned
// by the angle, its origin and offset scaled and turned, its offset taken into the plane's
// frame (turned by the line's own angle), its dashes scaled.
std::vector<ge::PatternLine> placedPattern(const PatternDefinition& pattern, double scale,
                                           double angle);

} // namespace db
