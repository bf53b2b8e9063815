// The host's commands of the GUI: zoom, pan, the PNG pictures and the plot, and the drawing and
// module files behind the File and Tools menus.
#pragma once

#include "host/core/ed/Editor.h"
#include "host/core/rx/ErrorStatus.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AcApDocManager;
class AcApDocument;
class AcEdCommandStack;

namespace gui {

class GuiHost;

inline constexpr char16_t kHostCommandGroup[] = u"CADHOST";

// Registers, in the group "CADHOST" (global name "_NAME", local name "NAME"):
//   ZOOM     [Extents/Window]; transparent
//   PAN      base point, second point: the drawing moves by their difference; transparent
//   PLAN     [Current ucs/Ucs/World] <Current>: the world's plan view, zoomed to the extents
//   PNGOUT   "file [width height] [E]": the current view (or, with E, the drawing's extents)
//            as a PNG picture width x height pixels (default the drawing view's size)
//   WINDOWOUT "file": the main window as it stands (palettes, command line, drawing) as a PNG
//            picture of its size
//   PLOTOUT  the view, the extents or a window on a sheet at a scale, as PDF or SVG (gui::
//            plotoutCommand)
//   OPEN, NEW, CLOSE, SAVE, SAVEAS, APPLOAD: as the File and Tools menus (file dialogs)
// The commands that open, close or load run outside any document lock; PNGOUT, PLOTOUT, SAVE and
// SAVEAS under a read lock. Each works on gui, which must outlive its registration (GuiHost
// registers them and removes the group again). The command stack's status (eDuplicateKey when
// one is registered already: then none of them is).
Acad::ErrorStatus registerHostCommands(AcEdCommandStack& commands, GuiHost& gui);

// An answer that names a file first (in double quotes when it holds blanks), then other words.
struct FileAnswer {
    std::u16string path;
    std::vector<std::u16string_view> words; // views into the answer
};
// None, with the reason, when there is no name or its closing quote is missing.
std::optional<FileAnswer> splitFileAnswer(std::u16string_view answer, std::u16string& reason);

// What PNGOUT's answer asks for: a file name (in double quotes when it holds blanks), then
// optionally the width and height in pixels, then optionally E (or EXTENTS) for the extents.
struct PictureRequest {
    std::u16string path;
    std::optional<int> width;
    std::optional<int> height;
    bool extents = false;
};
// None, with the reason, when the answer is not of that form (no name, a size that is not a
// whole number from 1 to 16384, a width without a height, other words).
std::optional<PictureRequest> parsePictureRequest(std::u16string_view answer,
                                                  std::u16string& reason);

// Closes doc without saving, as CLOSE does; false, with the reason printed, when it cannot be
// closed now (a command is working in it).
bool closeDrawing(AcApDocManager& documents, AcApDocument& doc);

// The prompts of ZOOM Window and of PAN, for the menus as for the commands: false when a pick
// was cancelled or the view could not be changed.
bool zoomWindowByPicks(ed::Editor& editor);
bool panByPicks(ed::Editor& editor);

} // namespace gui
