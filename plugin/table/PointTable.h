// The section points as a table of texts: the rows a CSV file holds and the clipboard carries.
#pragma once

#include "plugin/records/DataStruct.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The columns, in order: No (nIndex + 1), X, Y, distance, elevation, the grade to the next
// drawable point in percent, layer, note, deleted (1 or 0), marked (1 or 0) and kind.
inline constexpr std::size_t kPointTableColumns = 11;
using PointTableRow = std::vector<std::u16string>;

// The header: "No", "X", "Y", "距离", "高程", "坡度(%)", "图层", "注释", "删除", "标记", "类型".
PointTableRow PointTableHeader();

// The grade from each drawable point to the next drawable point in list order, in percent:
// 100 (h_next - h) / (d_next - d). Nothing for a point that is not drawable, for the last
// drawable point, and where the two distances are equal.
std::vector<std::optional<double>> GradesToNext(const std::vector<CDataStruct>& points);

// The row of points[index] (grades as GradesToNext gives them). Coordinates, distance and
// elevation are the shortest decimal texts that read back as the same doubles, the grade has
// three decimals, all with "." whatever the locale. The kind is "等高线", "已筛除", "拐点",
// "端点" or "加点" (another value as its number). A layer or note that a spreadsheet would take
// for a formula (it begins with "=", "+", "-", "@", a tab or a carriage return) gets a leading
// "'", so that opening the file runs nothing a drawing's author wrote.
PointTableRow PointTableRowOf(const std::vector<CDataStruct>& points,
                              const std::vector<std::optional<double>>& grades, std::size_t index);

// Every record as a CSV file: UTF-8 with a byte-order mark, the header first, fields separated by
// "," and lines ended by CR LF; a field holding a comma, a quote or a line break is quoted, its
// quotes doubled (RFC 4180).
std::string PointTableCsv(const std::vector<CDataStruct>& points);

// The header and the rows of the records at indexes (in that order; an index outside the list is
// left out) as tab-separated text, lines ended by CR LF: what a spreadsheet takes from the
// clipboard. Tabs and line breaks inside a text become blanks.
std::u16string PointTableText(const std::vector<CDataStruct>& points,
                              std::span<const std::size_t> indexes);
