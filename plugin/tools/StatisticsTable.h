// The statistics of a section as a small table of the profile drawing (layer DURA).
#pragma once

#include "plugin/tools/SectionStatistics.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDrawProfile;
class ProfileSheet;

// The label and value of each line, as the command prints them and the table shows them:
// lengths and elevations with three decimals, grades with two, the area with three.
std::vector<std::pair<std::u16string, std::u16string>> StatisticsLines(const SectionStatistics& s);

// The table with its top-left corner at the sheet's origin: a title row "剖面统计" and one row
// per line, 5 units high, texts 2.5 high, a label column 32 units wide and a value column at
// least 64 wide. drawnRightEdge gives the right edge (sheet units) of what the sheet holds so
// far; called once the labels and values are drawn, it widens the value column to hold the
// widest value as the drawing's fonts show it.
void DrawStatisticsTable(ProfileSheet& sheet, const SectionStatistics& s,
                         const std::function<double()>& drawnRightEdge);
