// The benchmark's files: section lines (section_id,x,y per vertex) and crossing dumps
// (section,station,x,y,level per crossing), as the peer programs write and read them.
#pragma once

#include "host/core/ge/Point2d.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace bench {

// The vertices of each section line, in file order; none when the file cannot be read.
std::optional<std::vector<std::vector<AcGePoint2d>>>
readSections(const std::filesystem::path& path);

struct DumpedCrossing {
    double station;
    AcGePoint2d point;
    double level;
};

// The crossings of each section (index = section id), in file order; none when the file cannot
// be read or a row does not parse.
std::optional<std::vector<std::vector<DumpedCrossing>>> readDump(const std::filesystem::path& path);

} // namespace bench
