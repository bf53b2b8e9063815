// Reading the section and crossing CSV files.
#include "SectionCsv.h"

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

namespace bench {

namespace {

// The comma-separated numbers of a line; false when one does not parse.
bool parseFields(std::string_view line, std::vector<double>& fields) {
    // A successful parse leaves at least one field, since even an empty line goes through the loop
    // once and fails on its empty number.
    fields.clear();
    std::size_t start = 0;
    // `<=` lets a trailing comma count: in "1,2," the start reaches the line's size, the empty
    // last field fails to parse and the line is refused.
    while (start <= line.size()) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        double value = 0.0;
        const auto [last, error] = std::from_chars(line.data() + start, line.data() + end, value);
        // The number must fill its field, so "1.5x" is refused rather than read as 1.5.
        if (error != std::errc() || last != line.data() + end) {
            return false;
        }
        fields.push_back(value);
        start = end + 1;
    }
    return true;
}

// Drops the first line as a header, whatever it holds. Rows before a bad one have already gone to
// `onRow`, so callers discard their result on false.
template <class OnRow>
bool readRows(const std::filesystem::path& path, std::size_t columns, OnRow&& onRow) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return false;
    }
    std::vector<double> fields;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        // A negative id is refused because readDump uses it as an unsigned index and readSections
        // keeps -1 for "no section yet".
        if (!parseFields(line, fields) || fields.size() != columns || fields[0] < 0) {
            return false;
        }
        onRow(fields);
    }
    return true;
}

} // namespace

std::optional<std::vector<std::vector<AcGePoint2d>>>
readSections(const std::filesystem::path& path) {
    std::vector<std::vector<AcGePoint2d>> sections;
    long current = -1;
    const bool ok = readRows(path, 3, [&](const std::vector<double>& f) {
        const long id = static_cast<long>(f[0]);
        // Ids only mark a change: rows with ids 0, 0, 5 give two sections, at positions 0 and 1.
        if (id != current) {
            sections.emplace_back();
            current = id;
        }
        sections.back().emplace_back(f[1], f[2]);
    });
    return ok ? std::optional(std::move(sections)) : std::nullopt;
}

std::optional<std::vector<std::vector<DumpedCrossing>>>
readDump(const std::filesystem::path& path) {
    std::vector<std::vector<DumpedCrossing>> sections;
    const bool ok = readRows(path, 5, [&](const std::vector<double>& f) {
        const auto id = static_cast<std::size_t>(f[0]);
        // Skipped ids become empty sections, so a first row with id 3 makes four.
        if (id >= sections.size()) {
            sections.resize(id + 1);
        }
        sections[id].push_back({f[1], {f[2], f[3]}, f[4]});
    });
    return ok ? std::optional(std::move(sections)) : std::nullopt;
}

} // namespace bench
