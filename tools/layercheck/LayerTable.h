// The layer table of docs/architecture.md: for each folder of the tree, what its files may
// include and what the targets defined there may link.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

// The file of the tree that holds the table, and the heading that opens it.
inline constexpr std::string_view kTableFile = "docs/architecture.md";
inline constexpr std::string_view kTableHeading = "## Layer table";
inline constexpr std::string_view kGroupHeading = "## Layer groups";

// An item of a cell: "host/core/" (a folder: everything below it), "host/api/db.h" (one file),
// "host_api" (a target of the tree or a library from outside it), "Qt6::*" (any name with that
// beginning).
bool itemMatches(std::string_view item, std::string_view name);

struct Row {
    std::vector<std::string> folders;  // the folders (or files) the row speaks for
    std::vector<std::string> includes; // what their files may include
    std::vector<std::string> links;    // what the targets defined in them may link
    bool planned = false;              // the folders need not exist yet
    std::size_t line = 0;              // the row's line in the table's file
};

struct LayerTable {
    std::vector<Row> rows;

    // The row of the longest folder or file that holds path (a path from the top of the tree,
    // with '/'); null when none does.
    const Row* rowFor(std::string_view path) const;
    // The first folders of the rows ("platform", "host", ...): the parts of the tree checked.
    std::vector<std::string> topFolders() const;
};

// Reads the table (and the groups that its cells may name, "@name") from the Markdown text.
// A row's first cell ends in "(planned)" when its folders are still to come. None, with the
// reason, when the heading or a row is missing or malformed, or a cell names an unknown group.
std::optional<LayerTable> readLayerTable(std::string_view markdown, std::string& error);

} // namespace layercheck
