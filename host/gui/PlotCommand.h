// PLOTOUT: the current view, the extents or a window on paper at a true scale, as a PDF or SVG
// file; its prompts and the answers they take.
#pragma once

#include "host/gui/PlotExport.h"

#include <optional>
#include <string>
#include <string_view>

namespace gui {

class GuiHost;

// The plot's file: its name (in double quotes when it holds blanks), which ends in .pdf or .svg
// (any case) and so gives the format. None, with the reason, for another answer.
struct PlotFile {
    std::u16string path;
    PlotFormat format = PlotFormat::pdf;
};
std::optional<PlotFile> parsePlotFile(std::u16string_view answer, std::u16string& reason);

// The sheet: A4, A3, A2, A1 or A0, then optionally Portrait or Landscape (or a prefix of either:
// P, L); any case. Enter (an empty answer) is A3 landscape, a sheet without an orientation lies
// landscape.
std::optional<Sheet> parseSheet(std::u16string_view answer, std::u16string& reason);

// The scale 1:N as "1:N" or "N", N a decimal number (a point before the decimals) from 0.001
// to 1000000000. Enter is 1:500.
std::optional<double> parsePlotScale(std::u16string_view answer, std::u16string& reason);

// What is plotted: Display (the current view), Extents or Window (any prefix, any case), then
// optionally Clip: a region larger than the sheet at the scale is then plotted as far as the
// sheet holds it, about its centre, instead of being refused. Enter is Display.
enum class PlotArea { display, extents, window };
struct PlotChoice {
    PlotArea area = PlotArea::display;
    bool clip = false;
};
std::optional<PlotChoice> parsePlotArea(std::u16string_view answer, std::u16string& reason);

// The command: asks for the file, the sheet, the scale and what to plot (a window's two
// corners after them), and writes the plot (gui::writePlot), its region centred on the sheet.
// A region that does not fit is refused, naming the smallest scale at which it would, unless
// Clip was asked for. Works on gui; needs a drawing.
void plotoutCommand(GuiHost& gui);

} // namespace gui
