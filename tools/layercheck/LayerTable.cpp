// Reading the layer table and its groups from Markdown, and finding a path's row.
#include "tools/layercheck/LayerTable.h"

#include <algorithm>
#include <map>

namespace layercheck {
namespace {

// Turns the Markdown text into rows and answers questions about them. The text is cut into
// numbered lines, the table under a given heading into cells, and each cell into its backticked
// items; group names are then replaced by the items of the group, so the finished rows need no
// groups. Until the items are copied out as strings, lines and cells are views into the caller's
// text, which must stay alive while it is read. Line numbers travel with the rows so that errors
// and later findings can point at them.
struct Line {
    std::string_view text;
    std::size_t number = 0;
};

// Numbers start at 1, as in an editor. A '\r' before the line end is dropped, because cellsOf
// would otherwise not see the closing '|' in files with Windows line ends. A final newline adds no
// empty line.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back({line, number++});
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The cells of a table line "| a | b |"; none when the line is no table line.
std::optional<std::vector<std::string_view>> cellsOf(std::string_view line) {
    line = trimmed(line);
    // The size test rules out a lone "|", which would pass as both the first and the last bar.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
        return std::nullopt;
    }
    line = line.substr(1, line.size() - 2);
    std::vector<std::string_view> cells;
    // Pushes at least one cell even for "||", so callers may use front() without a check. For the
    // last cell bar is npos, and substr cuts the oversized length down to what is left.
    for (std::size_t at = 0;;) {
        const std::size_t bar = line.find('|', at);
        cells.push_back(trimmed(line.substr(at, bar - at)));
        if (bar == std::string_view::npos) {
            break;
        }
        at = bar + 1;
    }
    return cells;
}

// Accepts cells like "---" or ":--:". An empty cell doesn't count, so a row with blank cells is
// still treated as data.
bool isSeparator(const std::vector<std::string_view>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
        return !cell.empty() && cell.find_first_not_of("-: ") == std::string_view::npos;
    });
}

// The items of a cell: every text between backticks, split at blanks.
std::vector<std::string> itemsOf(std::string_view cell) {
    std::vector<std::string> items;
    // Text outside backticks is ignored, which leaves room for remarks in a cell: "`a b` and `c`"
    // gives a, b and c. A backtick without a partner ends the search.
    for (std::size_t open = cell.find('`'); open != std::string_view::npos;) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view quoted = cell.substr(open + 1, close - open - 1);
        // Each round trims, takes the text up to the next blank and keeps the rest, so several
        // blanks in a row produce no empty items.
        while (!(quoted = trimmed(quoted)).empty()) {
            const std::size_t blank = quoted.find_first_of(" \t");
            items.emplace_back(quoted.substr(0, blank));
            quoted = blank == std::string_view::npos ? std::string_view() : quoted.substr(blank);
        }
        open = cell.find('`', close + 1);
    }
    return items;
}

// The rows of the first table after the heading; none when the heading is missing.
std::optional<std::vector<std::pair<std::vector<std::string_view>, std::size_t>>>
tableAfter(const std::vector<Line>& lines, std::string_view heading) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const Line& line) { return trimmed(line.text) == heading; });
    if (it == lines.end()) {
        return std::nullopt;
    }
    // Prose between heading and table is skipped, but another heading stops the search; otherwise
    // the table of a later section would be taken for this one. That case returns an empty list,
    // distinct from the missing heading above.
    while (++it != lines.end() && !cellsOf(it->text)) {
        if (trimmed(it->text).starts_with("#")) {
            return std::vector<std::pair<std::vector<std::string_view>, std::size_t>>{};
        }
    }
    std::vector<std::pair<std::vector<std::string_view>, std::size_t>> rows;
    bool header = true;
    for (; it != lines.end(); ++it) {
        std::optional<std::vector<std::string_view>> cells = cellsOf(it->text);
        if (!cells) {
            break;
        }
        // The first table line is dropped as the header whatever it says, then any separator line.
        // The table ends at the first line that isn't a table line.
        if (header || isSeparator(*cells)) {
            header = false;
            continue;
        }
        rows.emplace_back(std::move(*cells), it->number);
    }
    return rows;
}

using Groups = std::map<std::string, std::vector<std::string>, std::less<>>;

// Appends to out, putting the items of a group where its name stood. On failure out may be partly
// filled, so the caller has to discard it.
bool expand(const std::vector<std::string>& items, const Groups& groups,
            std::vector<std::string>& out, std::size_t line, std::string& error) {
    for (const std::string& item : items) {
        if (!item.starts_with('@')) {
            out.push_back(item);
            continue;
        }
        const auto group = groups.find(item);
        if (group == groups.end()) {
            error = "line " + std::to_string(line) + ": the group " + item + " is not defined";
            return false;
        }
        out.insert(out.end(), group->second.begin(), group->second.end());
    }
    return true;
}

} // namespace

// "host/core/" matches "host/core/a.h" and the folder "host/core/" itself, but not "host/corex.h".
// "Qt6::*" matches whatever begins with "Qt6::". Other items need the exact name.
bool itemMatches(std::string_view item, std::string_view name) {
    if (item.ends_with('/')) {
        return name.starts_with(item);
    }
    if (item.ends_with('*')) {
        return name.starts_with(item.substr(0, item.size() - 1));
    }
    return item == name;
}

const Row* LayerTable::rowFor(std::string_view path) const {
    const Row* best = nullptr;
    std::size_t bestLength = 0;
    for (const Row& row : rows) {
        for (const std::string& folder : row.folders) {
            // The most specific item wins: for "host/api/db.h", "host/api/" (9 characters) beats
            // "host/" (5) wherever their rows stand. With equal lengths the earlier row stays, as
            // the comparison is strict.
            if (itemMatches(folder, path) && folder.size() > bestLength) {
                best = &row;
                bestLength = folder.size();
            }
        }
    }
    return best;
}

std::vector<std::string> LayerTable::topFolders() const {
    std::vector<std::string> tops;
    for (const Row& row : rows) {
        for (const std::string& folder : row.folders) {
            // An item without a slash is taken whole, since substr accepts npos as its length.
            std::string top = folder.substr(0, folder.find('/'));
            if (std::find(tops.begin(), tops.end(), top) == tops.end()) {
                tops.push_back(std::move(top));
            }
        }
    }
    return tops;
}

std::optional<LayerTable> readLayerTable(std::string_view markdown, std::string& error) {
    const std::vector<Line> lines = splitLines(markdown);
    Groups groups;
    // Groups are optional, so a missing heading is no error here. They must be read before the
    // table, whose cells are expanded as they are met.
    if (const auto groupRows = tableAfter(lines, kGroupHeading)) {
        for (const auto& [cells, line] : *groupRows) {
            const std::vector<std::string> names = itemsOf(cells.front());
            if (cells.size() != 2 || names.size() != 1 || !names.front().starts_with('@')) {
                error = "line " + std::to_string(line) + ": a group row is `@name` | items";
                return std::nullopt;
            }
            // The '@' stays part of the key, so expand can look an item up just as it is written.
            // A second row for the same name replaces the first.
            groups[names.front()] = itemsOf(cells[1]);
        }
    }
    const auto tableRows = tableAfter(lines, kTableHeading);
    if (!tableRows || tableRows->empty()) {
        error = "no table under the heading \"" + std::string(kTableHeading) + "\"";
        return std::nullopt;
    }
    LayerTable table;
    for (const auto& [cells, line] : *tableRows) {
        Row row;
        row.line = line;
        // The folders are assigned inside the condition, after the cell count has been checked.
        // Refusing an empty list is what lets other code call folders.front().
        if (cells.size() != 3 || (row.folders = itemsOf(cells[0])).empty()) {
            error = "line " + std::to_string(line) + ": a row is folders | includes | links";
            return std::nullopt;
        }
        // Looks at the raw cell, as itemsOf drops text outside backticks. The mark must be the
        // last thing in the cell.
        row.planned = cells[0].ends_with("(planned)");
        if (!expand(itemsOf(cells[1]), groups, row.includes, line, error) ||
            !expand(itemsOf(cells[2]), groups, row.links, line, error)) {
            return std::nullopt;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace layercheck
