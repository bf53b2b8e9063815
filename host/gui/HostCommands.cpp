// The GUI's host commands and their prompts.
#include "host/gui/HostCommands.h"

#include "host/core/ap/Application.h"
#include "host/core/ap/CommandStack.h"
#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/Zoom.h"
#include "host/core/ed/Aced.h"
#include "host/gui/DrawingView.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "host/gui/PngExport.h"
#include "platform/dialogs/UserDialogs.h"

#include <QCoreApplication>
#include <array>
#include <charconv>

namespace gui {
namespace {

using platform::dialogs::FileDialogKind;
using platform::dialogs::FileDialogRequest;

constexpr char16_t kDrawingFilter[] = u"Drawing (*.dxf)|*.dxf||";
constexpr char16_t kModuleFilter[] = u"ObjectARX application (*.arx)|*.arx||";

void print(std::u16string_view text) {
    if (ed::Editor* editor = ed::Editor::current()) {
        editor->print(text);
    }
}

ap::PrintFunction printer() {
    return [](std::u16string_view text) {
        print(text);
    };
}

// The running GUI, or null after saying that the command needs it.
GuiHost* host(std::u16string_view command) {
    GuiHost* gui = GuiHost::current();
    if (gui == nullptr) {
        print(ap::concat({u"\n", command, u": the host's window is not open.\n"}));
    }
    return gui;
}

AcApDocument* currentDocument(GuiHost& gui, std::u16string_view command) {
    AcApDocument* doc = gui.application().documents().curDocument();
    if (doc == nullptr) {
        print(ap::concat({u"\n", command, u": no drawing is open.\n"}));
    }
    return doc;
}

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
    if (error != std::errc() || end != digits.data() + digits.size() || value < 1 ||
        value > kLargestPictureSide) {
        return std::nullopt;
    }
    return value;
}

void zoomCommand() {
    ed::Editor* editor = ed::Editor::current();
    if (editor == nullptr) {
        return;
    }
    acedInitGet(0, u"Extents Window");
    std::u16string option;
    if (acedGetKword(u"\nEnter an option [Extents/Window]: ", option) != RTNORM) {
        return;
    }
    if (option == u"Extents") {
        if (!ap::zoomExtents(*editor)) {
            print(u"\nZOOM: there is nothing to zoom to.\n");
        }
        return;
    }
    zoomWindowByPicks(*editor);
}

void panCommand() {
    if (ed::Editor* editor = ed::Editor::current()) {
        panByPicks(*editor);
    }
}

void pngoutCommand() {
    GuiHost* gui = host(u"PNGOUT");
    if (gui == nullptr || currentDocument(*gui, u"PNGOUT") == nullptr) {
        return;
    }
    std::u16string answer;
    if (acedGetString(1, u"\nEnter PNG file [width height] [E]: ", answer) != RTNORM) {
        return;
    }
    std::u16string reason;
    const std::optional<PictureRequest> request = parsePictureRequest(answer, reason);
    if (!request) {
        print(ap::concat({u"\nPNGOUT: ", reason, u"\n"}));
        return;
    }
    ed::EditorContext* context = gui->application().editor().context();
    AcDbDatabase* database = context->database();
    const ed::Viewport& shown = context->view().viewport;
    const int width = request->width.value_or(shown.screenWidth);
    const int height = request->height.value_or(shown.screenHeight);
    const std::optional<ed::Viewport> view =
        pictureView(*database, shown, width, height, request->extents);
    if (!view) {
        print(u"\nPNGOUT: the drawing has nothing to show.\n");
        return;
    }
    const QString path = QString::fromStdU16String(request->path);
    if (const std::optional<QString> failure = savePng(renderPicture(*database, *view), path)) {
        print(ap::concat({u"\nPNGOUT: ", ap::quoted(request->path), u" cannot be written (",
                          failure->toStdU16String(), u").\n"}));
        return;
    }
    print(ap::concat({u"\nPNGOUT: wrote ", ap::quoted(request->path), u", ", ap::decimal(width),
                      u" x ", ap::decimal(height), u" pixels.\n"}));
}

void windowoutCommand() {
    GuiHost* gui = host(u"WINDOWOUT");
    if (gui == nullptr) {
        return;
    }
    std::u16string answer;
    if (acedGetString(1, u"\nEnter PNG file: ", answer) != RTNORM) {
        return;
    }
    std::u16string_view name = ap::trimmed(answer);
    if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') {
        name = name.substr(1, name.size() - 2);
    }
    if (name.empty()) {
        print(u"\nWINDOWOUT: the answer names no file.\n");
        return;
    }
    QCoreApplication::processEvents();
    const QImage picture = gui->window().grab().toImage();
    const QString path = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    if (const std::optional<QString> failure = savePng(picture, path)) {
        print(ap::concat({u"\nWINDOWOUT: ", ap::quoted(name), u" cannot be written (",
                          failure->toStdU16String(), u").\n"}));
        return;
    }
    print(ap::concat({u"\nWINDOWOUT: wrote ", ap::quoted(name), u", ", ap::decimal(picture.width()),
                      u" x ", ap::decimal(picture.height()), u" pixels.\n"}));
}

void openCommand() {
    GuiHost* gui = host(u"OPEN");
    if (gui == nullptr) {
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = kDrawingFilter;
    request.defaultExtension = u"dxf";
    request.hideReadOnly = true;
    if (const auto path = platform::dialogs::fileDialog(request)) {
        ap::openDrawing(gui->application().documents(), *path, printer());
    }
}

void newCommand() {
    if (GuiHost* gui = host(u"NEW")) {
        gui->application().documents().newDocument();
    }
}

void closeCommand() {
    GuiHost* gui = host(u"CLOSE");
    AcApDocument* doc = gui != nullptr ? currentDocument(*gui, u"CLOSE") : nullptr;
    if (doc == nullptr) {
        return;
    }
    closeDrawing(gui->application().documents(), *doc);
}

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

void saveCommand() {
    GuiHost* gui = host(u"SAVE");
    AcApDocument* doc = gui != nullptr ? currentDocument(*gui, u"SAVE") : nullptr;
    if (doc == nullptr) {
        return;
    }
    if (doc->isNamedDrawing()) {
        ap::saveDrawing(*doc, doc->fileName(), printer());
    } else {
        saveAs(*doc);
    }
}

void saveAsCommand() {
    GuiHost* gui = host(u"SAVEAS");
    if (AcApDocument* doc = gui != nullptr ? currentDocument(*gui, u"SAVEAS") : nullptr) {
        saveAs(*doc);
    }
}

void apploadCommand() {
    GuiHost* gui = host(u"APPLOAD");
    if (gui == nullptr) {
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = kModuleFilter;
    request.defaultExtension = u"arx";
    request.hideReadOnly = true;
    if (const auto path = platform::dialogs::fileDialog(request)) {
        gui->application().linker().load(*path, true);
    }
}

struct HostCommand {
    const char16_t* globalName;
    const char16_t* localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr function;
};

constexpr std::array<HostCommand, 10> kCommands = {{
    {u"_ZOOM", u"ZOOM", ACRX_CMD_TRANSPARENT | ACRX_CMD_SESSION, zoomCommand},
    {u"_PAN", u"PAN", ACRX_CMD_TRANSPARENT | ACRX_CMD_SESSION, panCommand},
    {u"_PNGOUT", u"PNGOUT", ACRX_CMD_DOCREADLOCK, pngoutCommand},
    {u"_WINDOWOUT", u"WINDOWOUT", ACRX_CMD_SESSION, windowoutCommand},
    {u"_OPEN", u"OPEN", ACRX_CMD_SESSION, openCommand},
    {u"_NEW", u"NEW", ACRX_CMD_SESSION, newCommand},
    {u"_CLOSE", u"CLOSE", ACRX_CMD_SESSION, closeCommand},
    {u"_SAVE", u"SAVE", ACRX_CMD_DOCREADLOCK, saveCommand},
    {u"_SAVEAS", u"SAVEAS", ACRX_CMD_DOCREADLOCK, saveAsCommand},
    {u"_APPLOAD", u"APPLOAD", ACRX_CMD_SESSION, apploadCommand},
}};

} // namespace

bool closeDrawing(AcApDocManager& documents, AcApDocument& doc) {
    const Acad::ErrorStatus status = documents.closeDocument(&doc);
    if (status != Acad::eOk) {
        print(ap::concat({u"\nCLOSE: the drawing cannot be closed now (",
                          ap::utf16(acadErrorStatusText(status)), u").\n"}));
    }
    return status == Acad::eOk;
}

Acad::ErrorStatus registerHostCommands(AcEdCommandStack& commands) {
    for (const HostCommand& command : kCommands) {
        const AcEdCommand* known = commands.lookupGlobalCmd(command.globalName);
        if (known != nullptr && ap::sameCommandName(known->groupName(), kHostCommandGroup)) {
            return Acad::eDuplicateKey;
        }
    }
    for (const HostCommand& command : kCommands) {
        const Acad::ErrorStatus status =
            commands.addCommand(kHostCommandGroup, command.globalName, command.localName,
                                command.flags, command.function);
        if (status != Acad::eOk) {
            return status;
        }
    }
    return Acad::eOk;
}

std::optional<PictureRequest> parsePictureRequest(std::u16string_view answer,
                                                  std::u16string& reason) {
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < answer.size() && ap::isBlank(answer[at])) {
            ++at;
        }
    };
    skipBlanks();
    PictureRequest request;
    if (at < answer.size() && answer[at] == u'"') {
        const std::size_t close = answer.find(u'"', at + 1);
        if (close == std::u16string_view::npos) {
            reason = u"the file name's closing quote is missing.";
            return std::nullopt;
        }
        request.path = answer.substr(at + 1, close - at - 1);
        at = close + 1;
    } else {
        const std::size_t start = at;
        while (at < answer.size() && !ap::isBlank(answer[at])) {
            ++at;
        }
        request.path = answer.substr(start, at - start);
    }
    if (request.path.empty()) {
        reason = u"a file name is needed.";
        return std::nullopt;
    }
    std::vector<std::u16string_view> words;
    for (skipBlanks(); at < answer.size(); skipBlanks()) {
        const std::size_t start = at;
        while (at < answer.size() && !ap::isBlank(answer[at])) {
            ++at;
        }
        words.push_back(answer.substr(start, at - start));
    }
    if (!words.empty()) {
        const std::u16string last = ap::asciiUpper(words.back());
        if (last == u"E" || last == u"EXTENTS") {
            request.extents = true;
            words.pop_back();
        }
    }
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

bool zoomWindowByPicks(ed::Editor& editor) {
    AcGePoint3d first;
    if (acedGetPoint(nullptr, u"\nSpecify first corner: ", first) != RTNORM) {
        return false;
    }
    AcGePoint3d second;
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
    ed::EditorContext* context = editor.context();
    if (context == nullptr) {
        return false;
    }
    ed::Viewport& view = context->view().viewport;
    const AcGeVector3d moved = view.toDisplay(to - from);
    view.center = AcGePoint2d(view.center.x - moved.x, view.center.y - moved.y);
    editor.regen();
    return true;
}

} // namespace gui
