// automation::UiCommands: the -UI lines of a script, which drive the palettes' and dialogs'
// controls by their control identifiers as the user would (syntax in docs/script.md).
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace automation {

// A line is "-UI VERB arguments"; verbs without regard to ASCII case:
//
//   TAB id index           clicks tab index (from 0) of tab control id
//   CLICK id               clicks button id (push button, check box, radio button)
//   CHECK id ON|OFF        clicks check box id when it is not in that state already
//   RADIO id               clicks radio button id when it is not picked already
//   TYPE id text           edit box id: takes the focus, selects all, types text (the rest of
//                          the line after one blank, blanks included; nothing clears it), and
//                          leaves the box (it loses the focus)
//   KEYS id text           types text where the focus is in control id, without selecting or
//                          leaving (a cell editor, after it selected its own text)
//   KEY id name            presses a key in control id: ENTER, ESC, TAB, SPACE, DELETE, UP,
//                          DOWN, LEFT, RIGHT, HOME, END
//   CELL id row column     clicks a cell of list id (rows and columns from 0)
//   DBLCELL id row column  double-clicks it
//   COMBO id OPEN|CLOSE    opens or closes the drop-down list of combo box id
//   COMBO id ITEM row      clicks item row (from 0) in the open list, opening it first
//   COMBO id TEXT text     the same for the first item that shows text
//
// A control is the widget that carries the identifier (gui::controlId) and is shown; when
// several shown widgets carry it, the line is refused as ambiguous. Clicks go to the middle of
// the button, tab, cell or item, after the focus moved as a click moves it. After each line
// Qt delivers what is pending. A command started by a click (a button that prompts) takes its
// answers from the script's next lines, since the line runs while the script is read.
class UiCommands {
public:
    using Print = std::function<void(std::u16string_view text)>;

    // Messages go to print (the command line).
    explicit UiCommands(Print print) : print_(std::move(print)) {}

    // Runs one line. False, with "\n<line>: <reason>\n" printed, when the line is not a -UI
    // command this understands or its control cannot be driven (none shown, ambiguous,
    // disabled, of another kind, an index out of range, the focus refused).
    bool run(std::u16string_view line);

private:
    Print print_;
};

} // namespace automation
