// The companion's commands, each a function of the command table (group KZPTOOLS). They work on
// the current document's record, looked up at the moment of use, and take every answer from the
// command line.
#pragma once

#include <string_view>

inline constexpr std::u16string_view kToolsGroup = u"KZPTOOLS";

// KZPCSV: the current section points to a CSV file.
void PointsOutCommand();
// KZPCHECK: the points checked against the contours they came from; findings listed, zoomed to
// on request; nothing changed.
void CheckCommand();
// KZPSTAT: the section's statistics printed, and on request placed as a table.
void StatisticsCommand();
// KZPSERIES: sections perpendicular to a centre line at stations, acquired and drawn as
// profiles in rows below the map.
void SeriesCommand();

// The messages the commands share.
inline constexpr std::u16string_view kCancelledMessage = u"\n命令:用户取消\n";
inline constexpr std::u16string_view kNoPointsMessage =
    u"\n命令:没有剖面点数据，请先获取交点数据\n";
