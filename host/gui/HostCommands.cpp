// The GUI's host commands and their prompts.
#include "host/gui/HostCommands.h"

#include "host/core/ap/Application.h"
#include "host/core/ap/CommandStack.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/Zoom.h"
#include "host/core/ed/Aced.h"
#include "host/gui/DrawingWidget.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "host/gui/PlotCommand.h"
#include "host/gui/PngExport.h"
#include "platform/dialogs/UserDialogs.h"

#include <QCoreApplication>
#include <array>
#include <charconv>
#include <utility>

namespace gui {
namespace {

using platform::dialogs::FileDialogKind;
using platform::dialogs::FileDialogRequest;

// A bar separates the label from its pattern, and the double bar ends the list.
constexpr char16_t kDrawingFilter[] = u"Drawing (*.dxf)|*.dxf||";
constexpr char16_t kModuleFilter[] = u"ObjectARX application (*.arx)|*.arx||";

// Without a current editor the text is dropped, so the commands can report without checking for
// one first.
void print(std::u16string_view text) {
    if (ed::Editor* editor = ed::Editor::current()) {
        editor->print(text);
    }
}

// The function captures nothing and looks up the editor at each call, so it can be kept and prints
// to whichever editor is current by then.
ap::PrintFunction printer() {
    return [](std::u16string_view text) {
        print(text);
    };
}

// Null means that the message is printed already: the callers only return, and PNGOUT marks itself
// failed besides.
AcApDocument* currentDocument(GuiHost& gui, std::u16string_view command) {
    AcApDocument* doc = gui.application().documents().curDocument();
    if (doc == nullptr) {
        print(ap::concat({u"\n", command, u": no drawing is open.\n"}));
    }
    return doc;
}

// Takes plain digits only, so "+5", "1.5" and "-3" are refused before any conversion. An empty
// word passes the loop, but from_chars finds no number in it and reports an error.
std::optional<int> pictureSide(std::u16string_view word) {
    std::string digits;
    for (const char16_t c : word) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        digits += static_cast<char>(c);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for int comes back as an error rather than wrapped round; "0" converts
    // but is below the range, while "0800" counts as 800.
    if (error != std::errc() || end != digits.data() + digits.size() || value < 1 ||
        value > kLargestPictureSide) {
        return std::nullopt;
    }
    return value;
}

void zoomCommand(GuiHost& gui) {
    ed::Editor& editor = gui.application().editor();
    // The keywords hold for the next acedGet call only, so nothing that prompts may come between
    // this line and acedGetKword.
    acedInitGet(0, u"Extents Window");
    std::u16string option;
    if (acedGetKword(u"\nEnter an option [Extents/Window]: ", option) != RTNORM) {
        return;
    }
    // The list has two keywords, so an answer other than Extents is Window and falls through to
    // the picks.
    if (option == u"Extents") {
        if (!ap::zoomExtents(editor)) {
            print(u"\nZOOM: there is nothing to zoom to.\n");
        }
        return;
    }
    // The result can be ignored: a window that cannot be shown is reported in there, and a
    // cancelled pick needs no message.
    zoomWindowByPicks(editor);
}

// The view from above: the host's user coordinate system is the world's, so every option gives
// the world's plan view, zoomed to the extents as the CAD program's PLAN does.
void planCommand(GuiHost& gui) {
    // The option is taken first: after a failed OPEN it is an answer, not a command.
    acedInitGet(0, u"Current Ucs World");
    std::u16string option;
    // Only a cancel ends the command. Enter and each of the keywords lead to the same view, which
    // is why the option's text is not looked at afterwards.
    if (acedGetKword(u"\nEnter an option [Current ucs/Ucs/World] <Current>: ", option) == RTCAN) {
        return;
    }
    ed::Editor& editor = gui.application().editor();
    ed::EditorContext* context = editor.context();
    if (context == nullptr || context->database() == nullptr) {
        print(u"\nPLAN: no drawing is open.\n");
        return;
    }
    ed::Viewport& view = context->view().viewport;
    // Taken before the direction, target and twist are overwritten, so that it is the centre of
    // the view the user had.
    const AcGePoint3d center = view.worldCenter();
    view.direction = AcGeVector3d::kZAxis;
    view.target = AcGePoint3d::kOrigin;
    view.twist = 0.0;
    // Looking down the Z axis at the origin without twist, display and world x and y agree, so the
    // world centre can be used as it is.
    view.center = AcGePoint2d(center.x, center.y);
    // When there are no extents to zoom to, the view has still turned, and the regen is what shows
    // it.
    if (!ap::zoomExtents(editor)) {
        editor.regen();
    }
}

void panCommand(GuiHost& gui) {
    panByPicks(gui.application().editor());
}

// Tells the running command's caller (a script counts the line) that the command failed.
void failed(GuiHost& gui) {
    gui.application().failCommand();
}

void pngoutCommand(GuiHost& gui) {
    // The answer first: a script's answer line must not run as a command when PNGOUT fails.
    std::u16string answer;
    // The 1 lets the answer contain blanks, so that name, size and E arrive as one string for
    // parsePictureRequest.
    if (acedGetString(1, u"\nEnter PNG file [width height] [E]: ", answer) != RTNORM) {
        return;
    }
    if (currentDocument(gui, u"PNGOUT") == nullptr) {
        failed(gui);
        return;
    }
    std::u16string reason;
    const std::optional<PictureRequest> request = parsePictureRequest(answer, reason);
    if (!request) {
        print(ap::concat({u"\nPNGOUT: ", reason, u"\n"}));
        failed(gui);
        return;
    }
    ed::EditorContext* context = gui.application().editor().context();
    AcDbDatabase* database = context->database();
    const ed::Viewport& shown = context->view().viewport;
    // Without a size in the answer the picture takes the view's own: "a.png 800 600" gives 800 x
    // 600, "a.png E" the size on the screen.
    const int width = request->width.value_or(shown.screenWidth);
    const int height = request->height.value_or(shown.screenHeight);
    // The picture gets a viewport of its own. The one on the screen is only read, so PNGOUT leaves
    // the user's view where it is.
    const std::optional<ed::Viewport> view =
        pictureView(*database, shown, width, height, request->extents);
    if (!view) {
        print(u"\nPNGOUT: the drawing has nothing to show.\n");
        failed(gui);
        return;
    }
    const QString path = QString::fromStdU16String(request->path);
    // savePng returns the failure's text, so an empty optional is the success.
    if (const std::optional<QString> failure = savePng(renderPicture(*database, *view), path)) {
        print(ap::concat({u"\nPNGOUT: ", ap::quoted(request->path), u" cannot be written (",
                          failure->toStdU16String(), u").\n"}));
        failed(gui);
        return;
    }
    print(ap::concat({u"\nPNGOUT: wrote ", ap::quoted(request->path), u", ", ap::decimal(width),
                      u" x ", ap::decimal(height), u" pixels.\n"}));
}

void windowoutCommand(GuiHost& gui) {
    std::u16string answer;
    if (acedGetString(1, u"\nEnter PNG file: ", answer) != RTNORM) {
        return;
    }
    // The whole line is the name here, so blanks inside it need no quotes, unlike in PNGOUT's
    // answer. The name is a view into answer, which has to live as long as it is used.
    std::u16string_view name = ap::trimmed(answer);
    // The length test comes first because a single quote character would otherwise count as both
    // the opening and the closing one. Just one pair is taken off.
    if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') {
        name = name.substr(1, name.size() - 2);
    }
    // Reached by a blank answer and also by a pair of quotes with nothing between them.
    if (name.empty()) {
        print(u"\nWINDOWOUT: the answer names no file.\n");
        failed(gui);
        return;
    }
    // Handles the events that still wait, such as repaints and layout changes, so that the grab
    // below does not take an outdated window.
    QCoreApplication::processEvents();
    gui.view().renderForPicture();
    const QImage picture = gui.window().grab().toImage();
    // The length is passed because the view may end before a closing quote or blanks, where no
    // null character stands.
    const QString path = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    if (const std::optional<QString> failure = savePng(picture, path)) {
        print(ap::concat({u"\nWINDOWOUT: ", ap::quoted(name), u" cannot be written (",
                          failure->toStdU16String(), u").\n"}));
        failed(gui);
        return;
    }
    print(ap::concat({u"\nWINDOWOUT: wrote ", ap::quoted(name), u", ", ap::decimal(picture.width()),
                      u" x ", ap::decimal(picture.height()), u" pixels.\n"}));
}

void openCommand(GuiHost& gui) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = kDrawingFilter;
    request.defaultExtension = u"dxf";
    request.hideReadOnly = true;
    // A cancelled dialog gives no path, and the command then ends without a message.
    if (const auto path = platform::dialogs::fileDialog(request)) {
        ap::openDrawing(gui.application().documents(), *path, printer());
    }
}

void newCommand(GuiHost& gui) {
    gui.application().documents().newDocument();
}

void closeCommand(GuiHost& gui) {
    if (AcApDocument* doc = currentDocument(gui, u"CLOSE")) {
        // The result is dropped because closeDrawing prints the reason itself.
        closeDrawing(gui.application().documents(), *doc);
    }
}

// Shared by SAVEAS and by SAVE for a drawing that has no file yet. A cancelled dialog leaves the
// drawing unsaved.
void saveAs(AcApDocument& doc) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.filter = kDrawingFilter;
    request.initialName = doc.fileName();
    request.defaultExtension = u"dxf";
    request.overwritePrompt = true;
    if (const auto path = platform::dialogs::fileDialog(request)) {
        ap::saveDrawing(doc, *path, printer());
    }
}

void saveCommand(GuiHost& gui) {
    AcApDocument* doc = currentDocument(gui, u"SAVE");
    if (doc == nullptr) {
        return;
    }
    // Only a named drawing has a file to write back to; any other goes through the dialog to get
    // one.
    if (doc->isNamedDrawing()) {
        ap::saveDrawing(*doc, doc->fileName(), printer());
    } else {
        saveAs(*doc);
    }
}

void saveAsCommand(GuiHost& gui) {
    if (AcApDocument* doc = currentDocument(gui, u"SAVEAS")) {
        saveAs(*doc);
    }
}

void apploadCommand(GuiHost& gui) {
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = kModuleFilter;
    request.defaultExtension = u"arx";
    request.hideReadOnly = true;
    // The modules are built and installed beside the program.
    request.initialFolder = QCoreApplication::applicationDirPath().toStdU16String();
    if (const auto path = platform::dialogs::fileDialog(request)) {
        gui.application().linker().load(*path, true);
    }
}

// One row of the table below. Plain pointers instead of strings and std::function allow the table
// to be constexpr.
struct HostCommand {
    const char16_t* globalName;
    const char16_t* localName;
    Adesk::Int32 flags;
    // Takes the host as an argument, which registerHostCommands binds, since the command stack
    // calls its commands without one.
    void (*run)(GuiHost& gui);
    const char16_t* help;
};

// The count must follow the rows: one row too many does not compile, but one too few leaves an
// entry of null pointers that registration would read.
constexpr std::array<HostCommand, 12> kCommands = {{
    {u"_ZOOM", u"ZOOM", ACRX_CMD_TRANSPARENT | ACRX_CMD_SESSION, zoomCommand,
     u"Shows the drawing's extents or a window [Extents/Window]"},
    {u"_PLAN", u"PLAN", ACRX_CMD_SESSION, planCommand,
     u"Shows the plan view of the world, zoomed to the extents"},
    {u"_PAN", u"PAN", ACRX_CMD_TRANSPARENT | ACRX_CMD_SESSION, panCommand,
     u"Moves the view by a base point and a second point"},
    {u"_PNGOUT", u"PNGOUT", ACRX_CMD_DOCREADLOCK, pngoutCommand,
     u"Writes the view (or with E the extents) as a PNG picture"},
    {u"_PLOTOUT", u"PLOTOUT", ACRX_CMD_DOCREADLOCK, plotoutCommand,
     u"Plots the view, the extents or a window on a sheet at a scale as PDF or SVG"},
    {u"_WINDOWOUT", u"WINDOWOUT", ACRX_CMD_SESSION, windowoutCommand,
     u"Writes the main window as it stands as a PNG picture"},
    {u"_OPEN", u"OPEN", ACRX_CMD_SESSION, openCommand, u"Opens a DXF drawing"},
    {u"_NEW", u"NEW", ACRX_CMD_SESSION, newCommand, u"Starts a new empty drawing"},
    {u"_CLOSE", u"CLOSE", ACRX_CMD_SESSION, closeCommand,
     u"Closes the current drawing without saving"},
    {u"_SAVE", u"SAVE", ACRX_CMD_DOCREADLOCK, saveCommand, u"Saves the drawing to its file"},
    {u"_SAVEAS", u"SAVEAS", ACRX_CMD_DOCREADLOCK, saveAsCommand,
     u"Saves the drawing as a DXF file of a new name"},
    {u"_APPLOAD", u"APPLOAD", ACRX_CMD_SESSION, apploadCommand,
     u"Loads a module (an ObjectARX application)"},
}};

} // namespace

// Also for callers other than the CLOSE command, though the message names CLOSE in each case.
// After true the document is closed, so doc should not be used any more.
bool closeDrawing(AcApDocManager& documents, AcApDocument& doc) {
    const Acad::ErrorStatus status = documents.closeDocument(&doc);
    if (status != Acad::eOk) {
        print(ap::concat({u"\nCLOSE: the drawing cannot be closed now (",
                          ap::utf16(acadErrorStatusText(status)), u").\n"}));
    }
    return status == Acad::eOk;
}

Acad::ErrorStatus registerHostCommands(AcEdCommandStack& commands, GuiHost& gui) {
    // A pass of its own before anything is added, so that a duplicate found at the last command
    // leaves the stack as it was. A command found under another group's name is no duplicate.
    for (const HostCommand& command : kCommands) {
        const AcEdCommand* known = commands.lookupGlobalCmd(command.globalName);
        if (known != nullptr && ap::sameCommandName(known->groupName(), kHostCommandGroup)) {
            return Acad::eDuplicateKey;
        }
    }
    for (const HostCommand& command : kCommands) {
        AcEdCommand* added = nullptr;
        // The function pointer is copied into the lambda, but gui is held by reference.
        const Acad::ErrorStatus status = commands.addHostCommand(
            kHostCommandGroup, command.globalName, command.localName, command.flags,
            [&gui, run = command.run] { run(gui); }, &added);
        if (status != Acad::eOk) {
            return status;
        }
        // Set only after the status is checked, because added is still null when the command was
        // not taken.
        added->setHelpLine(command.help);
    }
    return Acad::eOk;
}

// Walks the answer once with a single position. For "my plan.png" in quotes, then 800 600 E, the
// path is my plan.png and the words are 800, 600 and E. The path is a copy, but the words need the
// answer's characters to stay alive.
std::optional<FileAnswer> splitFileAnswer(std::u16string_view answer, std::u16string& reason) {
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < answer.size() && ap::isBlank(answer[at])) {
            ++at;
        }
    };
    skipBlanks();
    FileAnswer split;
    if (at < answer.size() && answer[at] == u'"') {
        // The search starts behind the opening quote and stops at the next one, so a name cannot
        // contain a quote itself.
        const std::size_t close = answer.find(u'"', at + 1);
        if (close == std::u16string_view::npos) {
            reason = u"the file name's closing quote is missing.";
            return std::nullopt;
        }
        // With the opening quote at 0 and the closing one at 8, the name is the 8 - 0 - 1 = 7
        // characters between them.
        split.path = answer.substr(at + 1, close - at - 1);
        at = close + 1;
    } else {
        const std::size_t start = at;
        while (at < answer.size() && !ap::isBlank(answer[at])) {
            ++at;
        }
        // An unquoted name ends at the first blank: my plan.png gives the path "my" and the word
        // "plan.png", which parsePictureRequest then refuses.
        split.path = answer.substr(start, at - start);
    }
    // Catches a blank answer as well as an empty pair of quotes.
    if (split.path.empty()) {
        reason = u"a file name is needed.";
        return std::nullopt;
    }
    // Blanks are skipped before each test of the end, so trailing blanks do not add an empty word.
    for (skipBlanks(); at < answer.size(); skipBlanks()) {
        const std::size_t start = at;
        while (at < answer.size() && !ap::isBlank(answer[at])) {
            ++at;
        }
        split.words.push_back(answer.substr(start, at - start));
    }
    return split;
}

std::optional<PictureRequest> parsePictureRequest(std::u16string_view answer,
                                                  std::u16string& reason) {
    std::optional<FileAnswer> split = splitFileAnswer(answer, reason);
    if (!split) {
        return std::nullopt;
    }
    PictureRequest request;
    // Moving the path out leaves the words valid, as they point into the answer and not into the
    // path.
    request.path = std::move(split->path);
    std::vector<std::u16string_view>& words = split->words;
    if (!words.empty()) {
        // E is taken off the end first, in either case, so that only a size or nothing may remain.
        // In "a.png E 800 600" it is not last, stays among three words and is refused.
        const std::u16string last = ap::asciiUpper(words.back());
        if (last == u"E" || last == u"EXTENTS") {
            request.extents = true;
            words.pop_back();
        }
    }
    // Two words are a size and none means the view's own; "a.png 800 E" has one word left and ends
    // in the refusal below.
    if (words.size() == 2) {
        request.width = pictureSide(words[0]);
        request.height = pictureSide(words[1]);
        if (!request.width || !request.height) {
            reason = u"the width and height are whole numbers of pixels from 1 to 16384.";
            return std::nullopt;
        }
    } else if (!words.empty()) {
        reason = u"the answer is a file name, then a width and a height, then E for the extents.";
        return std::nullopt;
    }
    return request;
}

// A cancelled pick returns false silently; a message comes only when both corners were given and
// the zoom was refused.
bool zoomWindowByPicks(ed::Editor& editor) {
    AcGePoint3d first;
    if (acedGetPoint(nullptr, u"\nSpecify first corner: ", first) != RTNORM) {
        return false;
    }
    AcGePoint3d second;
    // The first corner goes along as the base point of the second prompt.
    if (acedGetPoint(&first, u"\nSpecify opposite corner: ", second) != RTNORM) {
        return false;
    }
    if (!ap::zoomWindow(editor, first, second)) {
        print(u"\nZOOM: the window cannot be shown.\n");
        return false;
    }
    return true;
}

bool panByPicks(ed::Editor& editor) {
    AcGePoint3d from;
    if (acedGetPoint(nullptr, u"\nSpecify base point: ", from) != RTNORM) {
        return false;
    }
    AcGePoint3d to;
    if (acedGetPoint(&from, u"\nSpecify second point: ", to) != RTNORM) {
        return false;
    }
    // Fetched after both prompts, so that it is the context current when the view is moved.
    ed::EditorContext* context = editor.context();
    if (context == nullptr) {
        return false;
    }
    ed::Viewport& view = context->view().viewport;
    // The picks are world points, while the view's centre is in display coordinates; without the
    // conversion a twisted or tilted view would move the wrong way.
    const AcGeVector3d moved = view.toDisplay(to - from);
    // The centre moves against the picks so that the drawing moves with them: for a display move
    // of (10, 5), a centre of (50, 50) becomes (40, 45), and the base point appears where the
    // second point was.
    view.center = AcGePoint2d(view.center.x - moved.x, view.center.y - moved.y);
    editor.regen();
    return true;
}

} // namespace gui
