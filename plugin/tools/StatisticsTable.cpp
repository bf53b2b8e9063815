// The statistics' lines and their table.
#include "plugin/tools/StatisticsTable.h"

#include "plugin/numbers/NumberText.h"
#include "plugin/profile/ProfileSheet.h"

#include <algorithm>

namespace {

// Formats a section's figures as label and value pairs and draws those pairs as a ruled table on
// the sheet. The table takes its text from StatisticsLines, as the command line does, so both show
// the same wording and rounding. Drawing needs two passes: the texts go first, then the caller's
// callback measures them, and the title and borders follow from that width.
constexpr double kRowHeight = 5.0;
constexpr double kLabelWidth = 32.0;
constexpr double kValueWidth = 64.0;
constexpr double kTextHeight = 2.5;
constexpr double kTextMargin = 1.5;

std::u16string metres(double value) {
    return FormatFixed(value, 3) + u" m";
}

std::u16string percent(double value) {
    return FormatFixed(value, 2) + u" %";
}

} // namespace

std::vector<std::pair<std::u16string, std::u16string>> StatisticsLines(const SectionStatistics& s) {
    return {
        {u"剖面长度", metres(s.length)},
        {u"最高点", metres(s.highest) + u"（距离 " + metres(s.highestAt) + u"）"},
        {u"最低点", metres(s.lowest) + u"（距离 " + metres(s.lowestAt) + u"）"},
        {u"高差", metres(s.relief)},
        {u"平均坡度", percent(s.meanGrade)},
        {u"最大坡度", percent(s.steepestGrade) + u"（距离 " + FormatFixed(s.steepestFrom, 3) +
                          u" 至 " + metres(s.steepestTo) + u"）"},
        {u"面积", FormatFixed(s.area, 3) + u" m²（地面线至图框底 " + metres(s.frameBottom) + u"）"},
    };
}

void DrawStatisticsTable(ProfileSheet& sheet, const SectionStatistics& s,
                         const std::function<double()>& drawnRightEdge) {
    const auto lines = StatisticsLines(s);
    // The texts first, so that the border is drawn around what they take in the drawing's fonts.
    double y = -kRowHeight;
    // y is the top edge of the current row; it starts one row down to leave room for the title, so
    // the first text is centred at -5 - 2.5 = -7.5 and the second at -12.5.
    for (const auto& [label, value] : lines) {
        sheet.text(kTextMargin, y - kRowHeight / 2.0, label, kTextHeight, AcDb::kTextLeft,
                   AcDb::kTextVertMid);
        sheet.text(kLabelWidth + kTextMargin, y - kRowHeight / 2.0, value, kTextHeight,
                   AcDb::kTextLeft, AcDb::kTextVertMid);
        y -= kRowHeight;
    }
    // At least 32 + 64 = 96; a value that ends at 110 gives 110 + 1.5 = 111.5.
    const double width = std::max(kLabelWidth + kValueWidth, drawnRightEdge() + kTextMargin);
    // One row more than the lines, for the title: seven lines give 5 x 8 = 40.
    const double height = kRowHeight * static_cast<double>(lines.size() + 1);
    sheet.text(width / 2.0, -kRowHeight / 2.0, u"剖面统计", kTextHeight, AcDb::kTextCenter,
               AcDb::kTextVertMid);
    sheet.polyline({{0, 0}, {width, 0}, {width, -height}, {0, -height}, {0, 0}});
    for (std::size_t row = 1; row <= lines.size(); ++row) {
        const double top = -kRowHeight * static_cast<double>(row);
        sheet.polyline({{0, top}, {width, top}});
    }
    // Starts below the title row, so that the title spans both columns.
    sheet.polyline({{kLabelWidth, -kRowHeight}, {kLabelWidth, -height}});
}
