// PLOTOUT's prompts, the answers they take, and the refusal of a region that the sheet cannot
// hold.
#include "host/gui/PlotCommand.h"

#include "host/core/ap/Application.h"
#include "host/core/ap/Text.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/Editor.h"
#include "host/gui/GuiHost.h"
#include "host/gui/HostCommands.h"

#include <QFileInfo>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace gui {
namespace {

// Runs the PLOTOUT command: asks four questions, works out the region to plot and its layout on
// the sheet, and writes the file. Each question goes through ask, which hands the typed line to a
// parser; a parser returns a value, or none with a reason that ask prints. An empty answer takes
// the default for sheet, scale and area. plotoutCommand stops at the first step that yields none,
// and nothing is written until the layout is known to fit or clipping was chosen.
constexpr double kDefaultScale = 500.0;
// The scales 1:N taken: from a thousandfold enlargement to a billionth, beyond which the numbers
// of a plot would say nothing.
constexpr double kLargestScale = 0.001;
constexpr double kSmallestScale = 1e9;

void print(std::u16string_view text) {
    // Without a current editor the message is dropped.
    if (ed::Editor* editor = ed::Editor::current()) {
        editor->print(text);
    }
}

void fail(std::u16string_view reason) {
    print(ap::concat({u"\nPLOTOUT: ", reason, u"\n"}));
}

// The blank-separated words of an answer.
std::vector<std::u16string_view> wordsOf(std::u16string_view answer) {
    // The words are views into answer, so they last only as long as its text does. An empty or
    // blank answer gives an empty list, which the parsers read as a wish for the default.
    std::vector<std::u16string_view> words;
    std::size_t at = 0;
    while (at < answer.size()) {
        while (at < answer.size() && ap::isBlank(answer[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < answer.size() && !ap::isBlank(answer[at])) {
            ++at;
        }
        // Blanks at the end of the answer leave nothing after them, and this keeps an empty word
        // out of the list.
        if (at > start) {
            words.push_back(answer.substr(start, at - start));
        }
    }
    return words;
}

// A keyword typed in full or shortened, without regard to ASCII case.
bool isKeyword(std::u16string_view word, std::u16string_view keyword) {
    // "w" and "WIN" match Window, "windows" does not, being longer. The empty word is refused, as
    // it would otherwise be a beginning of every keyword.
    return !word.empty() && word.size() <= keyword.size() &&
           ap::sameIgnoringAsciiCase(word, keyword.substr(0, word.size()));
}

bool endsWith(std::u16string_view text, std::u16string_view end) {
    // The size is compared first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           ap::sameIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// A number as the command line shows it: at most the decimals asked for, no trailing zeros.
std::u16string number(double value, int decimals) {
    std::array<char, 400> digits{}; // the largest double, with six decimals
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, decimals);
    // A failed conversion gives an empty text.
    std::string text(digits.data(), error == std::errc() ? end : digits.data());
    // Only digits after a point may go: 500.000000 becomes "500." and then "500", while 420
    // written with no decimals has no point and keeps its zero.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return ap::utf16(text);
}

std::u16string scaleText(double scale) {
    // Six decimals keep the smallest N taken, 0.001, from being shown as 0.
    return ap::concat({u"1:", number(scale, 6)});
}

std::u16string_view areaName(PlotArea area) {
    switch (area) {
    case PlotArea::extents:
        return u"the drawing";
    case PlotArea::window:
        return u"the window";
    case PlotArea::display:
        break;
    }
    return u"the view";
}

// The region to plot in display coordinates of shown; none, with the reason printed, when the
// drawing is empty, a pick is cancelled or the window has no area.
std::optional<DisplayBox> plotRegion(AcDbDatabase& database, const ed::Viewport& shown,
                                     PlotArea area) {
    if (area == PlotArea::display) {
        // The view reaches half its width and height to each side of its centre.
        const AcGeVector2d half(shown.width() / 2, shown.height / 2);
        return DisplayBox{shown.center - half, shown.center + half};
    }
    if (area == PlotArea::extents) {
        std::optional<DisplayBox> extents = displayExtents(database, shown);
        if (!extents) {
            fail(u"the drawing has nothing to plot.");
        }
        return extents;
    }
    AcGePoint3d first;
    // A cancelled pick ends the command without a message, unlike an empty drawing or window.
    if (acedGetPoint(nullptr, u"\nSpecify first corner: ", first) != RTNORM) {
        return std::nullopt;
    }
    AcGePoint3d second;
    if (acedGetPoint(&first, u"\nSpecify opposite corner: ", second) != RTNORM) {
        return std::nullopt;
    }
    const AcGePoint3d a = shown.toDisplay(first);
    const AcGePoint3d b = shown.toDisplay(second);
    // The corners may be picked in any order. Low and high are sorted out after the conversion,
    // because it is the display's axes that the box must follow, not the drawing's.
    const DisplayBox box{{std::min(a.x, b.x), std::min(a.y, b.y)},
                         {std::max(a.x, b.x), std::max(a.y, b.y)}};
    // Written as a negated test so that a coordinate that is not a number is refused as well.
    if (!(box.high.x > box.low.x && box.high.y > box.low.y)) {
        fail(u"the window has no area.");
        return std::nullopt;
    }
    return box;
}

// Asks with prompt; the answer parsed, or none with the reason printed (or cancelled).
template <typename Parse>
auto ask(std::u16string_view prompt, Parse parse) {
    std::u16string answer;
    std::u16string reason;
    // The parser's own optional type, found without calling it; it starts empty and is what a
    // cancelled prompt returns.
    decltype(parse(answer, reason)) parsed;
    // The 1 lets the answer hold blanks, which end a plain string prompt; "A3 Portrait" and quoted
    // file names need them.
    if (acedGetString(1, prompt, answer) != RTNORM) {
        return parsed;
    }
    parsed = parse(answer, reason);
    if (!parsed) {
        fail(reason);
    }
    return parsed;
}

} // namespace

std::optional<PlotFile> parsePlotFile(std::u16string_view answer, std::u16string& reason) {
    std::optional<FileAnswer> split = splitFileAnswer(answer, reason);
    if (!split) {
        return std::nullopt;
    }
    // Words left over after the path mostly mean a name with blanks typed without quotes, so the
    // answer is refused rather than cut short.
    if (!split->words.empty()) {
        reason = u"the answer is one file name; put a name with blanks in double quotes.";
        return std::nullopt;
    }
    PlotFile file;
    file.path = std::move(split->path);
    if (endsWith(file.path, u".svg")) {
        // Only .svg sets the format; a .pdf name keeps the one that a new PlotFile has. The case
        // of the ending does not matter.
        file.format = PlotFormat::svg;
    } else if (!endsWith(file.path, u".pdf")) {
        reason = u"the file's name ends in .pdf or .svg, which says what to write.";
        return std::nullopt;
    }
    return file;
}

std::optional<Sheet> parseSheet(std::u16string_view answer, std::u16string& reason) {
    const std::vector<std::u16string_view> words = wordsOf(answer);
    Sheet sheet;
    // An empty answer takes the sheet as Sheet's own defaults make it.
    if (words.empty()) {
        return sheet;
    }
    constexpr std::array<std::pair<std::u16string_view, SheetSize>, 5> kNames = {{
        {u"A4", SheetSize::A4},
        {u"A3", SheetSize::A3},
        {u"A2", SheetSize::A2},
        {u"A1", SheetSize::A1},
        {u"A0", SheetSize::A0},
    }};
    bool named = false;
    for (const auto& [name, size] : kNames) {
        // The size must be typed in full, whereas the orientation may be shortened: "a3 p" is A3
        // upright.
        if (ap::sameIgnoringAsciiCase(words[0], name)) {
            sheet.size = size;
            named = true;
        }
    }
    // A size alone keeps the default orientation. With three words or more this stays false, and
    // the answer is refused.
    bool oriented = words.size() == 1;
    if (words.size() == 2) {
        oriented = isKeyword(words[1], u"Landscape") || isKeyword(words[1], u"Portrait");
        sheet.landscape = isKeyword(words[1], u"Landscape");
    }
    if (!named || !oriented) {
        reason = u"the sheet is A4, A3, A2, A1 or A0, then Portrait or Landscape.";
        return std::nullopt;
    }
    return sheet;
}

std::optional<double> parsePlotScale(std::u16string_view answer, std::u16string& reason) {
    std::u16string_view text = ap::trimmed(answer);
    if (text.empty()) {
        return kDefaultScale;
    }
    // The "1:" may be left out: "1:500" and "500" both give 500.
    if (text.starts_with(u"1:")) {
        text.remove_prefix(2);
    }
    std::string digits;
    for (const char16_t c : text) {
        // Keeps out what from_chars would otherwise read, such as a minus sign, "inf" or "nan".
        // Clearing digits makes the test below refuse the answer.
        if ((c < u'0' || c > u'9') && c != u'.') {
            digits.clear();
            break;
        }
        digits += static_cast<char>(c);
    }
    double scale = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scale,
                                              std::chars_format::fixed);
    // The number must use up all the characters: in "1.2.3" the parsing stops at the second point,
    // so end falls short and the answer is refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        !(scale >= kLargestScale && scale <= kSmallestScale)) {
        reason = u"the scale is 1:N with N a number from 0.001 to 1000000000, such as 1:500.";
        return std::nullopt;
    }
    return scale;
}

std::optional<PlotChoice> parsePlotArea(std::u16string_view answer, std::u16string& reason) {
    std::vector<std::u16string_view> words = wordsOf(answer);
    PlotChoice choice;
    // Clip is taken off the end first, so that one word at most remains for the area: "w c" is
    // Window with Clip, and "c" alone is the default area with Clip. "Clip Window" is refused.
    if (!words.empty() && isKeyword(words.back(), u"Clip")) {
        choice.clip = true;
        words.pop_back();
    }
    if (words.size() == 1 && isKeyword(words[0], u"Display")) {
        choice.area = PlotArea::display;
    } else if (words.size() == 1 && isKeyword(words[0], u"Extents")) {
        choice.area = PlotArea::extents;
    } else if (words.size() == 1 && isKeyword(words[0], u"Window")) {
        choice.area = PlotArea::window;
    } else if (!words.empty()) {
        reason = u"what to plot is Display, Extents or Window, then Clip to cut it to the sheet.";
        return std::nullopt;
    }
    return choice;
}

void plotoutCommand(GuiHost& gui) {
    // The answers are taken before anything can fail, so that a script's answer lines are never
    // run as commands (after a failed OPEN, say).
    const std::optional<PlotFile> file = ask(u"\nEnter PDF or SVG file: ", parsePlotFile);
    if (!file) {
        return;
    }
    const std::optional<Sheet> sheet =
        ask(u"\nEnter sheet [A4/A3/A2/A1/A0] [Portrait/Landscape] <A3 Landscape>: ", parseSheet);
    if (!sheet) {
        return;
    }
    const std::optional<double> scale =
        ask(u"\nEnter plot scale 1:N, drawing units as metres <1:500>: ", parsePlotScale);
    if (!scale) {
        return;
    }
    const std::optional<PlotChoice> choice =
        ask(u"\nEnter what to plot [Display/Extents/Window] [Clip] <Display>: ", parsePlotArea);
    if (!choice) {
        return;
    }
    AcApDocument* doc = gui.application().documents().curDocument();
    if (doc == nullptr) {
        fail(u"no drawing is open.");
        return;
    }
    ed::EditorContext* context = gui.application().editor().context();
    AcDbDatabase* database = context->database();
    const ed::Viewport& shown = context->view().viewport;
    // For a window this asks for the two corners, so a script gives them after the four answers.
    const std::optional<DisplayBox> region = plotRegion(*database, shown, choice->area);
    if (!region) {
        return;
    }
    const std::optional<PlotLayout> layout =
        plotLayout(shown, *region, *scale, *sheet, choice->area != PlotArea::extents);
    if (!layout) {
        fail(u"the region cannot be plotted.");
        return;
    }
    // A region larger than the sheet is refused unless Clip was asked for.
    if (!layout->fits && !choice->clip) {
        // Rounded up to a whole N, as a larger N makes the plot smaller: a limit of 612.3 is
        // offered as 1:613, which still fits, where 1:612 would not.
        const double fitting = std::ceil(smallestFittingScale(*layout, *scale, *sheet));
        fail(ap::concat({areaName(choice->area), u" at ", scaleText(*scale), u" is ",
                         number(layout->widthMillimetres, 1), u" x ",
                         number(layout->heightMillimetres, 1), u" mm, larger than the ",
                         sheet->name(), u" sheet (", number(sheet->widthMillimetres(), 0), u" x ",
                         number(sheet->heightMillimetres(), 0), u" mm); plot at ",
                         scaleText(fitting), u" or smaller, on a larger sheet, or with Clip."}));
        return;
    }
    const QString path = QString::fromStdU16String(file->path);
    const QString title = QFileInfo(QString::fromStdU16String(doc->fileName())).fileName();
    // writePlot returns a text when it fails, so a value here means failure and none means that
    // the file was written.
    if (const std::optional<QString> failure =
            writePlot(*database, *layout, *sheet, file->format, path, title)) {
        fail(ap::concat(
            {ap::quoted(file->path), u" cannot be written (", failure->toStdU16String(), u")."}));
        return;
    }
    // A layout that does not fit gets this far only with Clip, hence the choice of ending.
    print(ap::concat({u"\nPLOTOUT: wrote ", ap::quoted(file->path), u", ", sheet->name(), u" at ",
                      scaleText(*scale), layout->fits ? u"." : u", clipped to the sheet.", u"\n"}));
}

} // namespace gui
