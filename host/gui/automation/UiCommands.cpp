// The -UI verbs: the line parsed, the control found by its identifier among the shown widgets,
// and the user's input sent to it.
#include "host/gui/automation/UiCommands.h"

#include "host/gui/automation/UserInput.h"
#include "host/gui/palette/ControlId.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <optional>
#include <utility>

namespace automation {
namespace {

// The outcome of a verb: nothing, or why it could not be done.
using Failure = std::optional<QString>;

// Carries out one typed line as user input. run() passes it to Line, which takes words from the
// left, picks the function for the action, finds a shown widget by its identifier and sends it
// clicks or keys. Steps that can go wrong return a Failure, empty on success; the first one set
// ends the line and is printed after it. Verbs that take no free text check for surplus words
// before they send input, so order matters within them. id_ and verb_ are kept for the messages.
struct Key {
    const char* name;
    Qt::Key key;
    const char* text;
};

// The names are in upper case because key() compares them with the upper-cased word. Keys that
// enter no character have an empty text.
constexpr Key kKeys[] = {
    {"ENTER", Qt::Key_Return, "\r"}, {"ESC", Qt::Key_Escape, "\x1b"}, {"TAB", Qt::Key_Tab, "\t"},
    {"SPACE", Qt::Key_Space, " "},   {"DELETE", Qt::Key_Delete, ""},  {"UP", Qt::Key_Up, ""},
    {"DOWN", Qt::Key_Down, ""},      {"LEFT", Qt::Key_Left, ""},      {"RIGHT", Qt::Key_Right, ""},
    {"HOME", Qt::Key_Home, ""},      {"END", Qt::Key_End, ""},
};

// Where a click presses the button: a check box or radio button takes clicks on its box and
// label only, which need not reach the middle of a widget that its layout made wide.
QPoint pressPoint(const QAbstractButton& button) {
    QStyle::SubElement element;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        element = QStyle::SE_CheckBoxClickRect;
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        element = QStyle::SE_RadioButtonClickRect;
    } else {
        // Other buttons react over their whole area, so the middle will do.
        return button.rect().center();
    }
    // The style works out the click area from what the button shows, so the option has to carry
    // its text and icon as well as its size and state.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return button.style()->subElementRect(element, &option, &button).center();
}

// The words of a line, read from the left; text() takes the rest as it stands.
class Words {
public:
    explicit Words(QString line) : line_(std::move(line)) {}

    // Only blanks separate words, and a run of them counts as one. The position is left on the
    // blank after the word, which text() depends on.
    std::optional<QString> next() {
        while (position_ < line_.size() && line_[position_] == QLatin1Char(' ')) {
            ++position_;
        }
        if (position_ >= line_.size()) {
            return std::nullopt;
        }
        const qsizetype start = position_;
        while (position_ < line_.size() && line_[position_] != QLatin1Char(' ')) {
            ++position_;
        }
        return line_.mid(start, position_ - start);
    }

    // What follows the word read last and the one blank after it.
    QString text() {
        // Exactly one blank is dropped; further ones belong to the text. After "TYPE 5" a rest of
        // two blanks and "ab" yields " ab" with one blank. At the end of the line the result is
        // empty.
        const qsizetype start = position_ < line_.size() ? position_ + 1 : position_;
        position_ = line_.size();
        return line_.mid(start);
    }

    // Tries to read a word and then puts the position back, so nothing is used up. Trailing blanks
    // still count as the end.
    bool atEnd() {
        const qsizetype saved = position_;
        const bool end = !next();
        position_ = saved;
        return end;
    }

private:
    QString line_;
    qsizetype position_ = 0;
};

class Line {
public:
    explicit Line(QString text) : words_(std::move(text)) {}

    Failure run() {
        // The first word is dropped without being compared with anything.
        words_.next(); // -UI
        const std::optional<QString> verb = words_.next();
        if (!verb) {
            return QStringLiteral("the line names no action");
        }
        const QString name = verb->toUpper();
        using Action = Failure (Line::*)();
        // CELL and DBLCELL share one function, which tells them apart by verb_.
        static const std::pair<const char*, Action> actions[] = {
            {"TAB", &Line::tab},     {"CLICK", &Line::clickButton}, {"CHECK", &Line::check},
            {"RADIO", &Line::radio}, {"TYPE", &Line::type},         {"KEYS", &Line::keys},
            {"KEY", &Line::key},     {"CELL", &Line::cell},         {"DBLCELL", &Line::cell},
            {"COMBO", &Line::combo},
        };
        for (const auto& [actionName, action] : actions) {
            if (name == QLatin1String(actionName)) {
                // Set before the call because noMore() and cell() read it.
                verb_ = name;
                return (this->*action)();
            }
        }
        // Quotes the word as typed, not its upper-cased form.
        return QStringLiteral("unknown action \"%1\"").arg(*verb);
    }

private:
    // The next word as a number (from 0 when nonNegative).
    Failure integer(const char* what, int& value, bool nonNegative = true) {
        const std::optional<QString> word = words_.next();
        if (!word) {
            return QStringLiteral("the %1 is missing").arg(QLatin1String(what));
        }
        bool ok = false;
        // toInt also clears ok for a number too large for int, so "99999999999" is refused like
        // "abc".
        value = word->toInt(&ok);
        if (!ok || (nonNegative && value < 0)) {
            return QStringLiteral("\"%1\" is not a %2").arg(*word, QLatin1String(what));
        }
        return std::nullopt;
    }

    Failure noMore() {
        if (!words_.atEnd()) {
            return QStringLiteral("%1 takes no more arguments").arg(verb_);
        }
        return std::nullopt;
    }

    // The one shown widget that carries the next word's identifier.
    Failure control(QWidget*& found) {
        // The identifier goes into id_, so the verbs can name the control in later messages.
        Failure failure = integer("control identifier", id_);
        if (failure) {
            return failure;
        }
        QList<QWidget*> shown;
        bool hidden = false;
        // Searches the whole application, not just the active window. Hidden matches are noted
        // only to word the failure; they do not get in the way of a shown one.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (gui::controlId(*widget) == id_) {
                if (widget->isVisible()) {
                    shown.push_back(widget);
                } else {
                    hidden = true;
                }
            }
        }
        // Several shown matches are refused instead of picking one, since the input might then
        // reach the wrong widget.
        if (shown.size() > 1) {
            return QStringLiteral("%1 shown controls carry the identifier %2")
                .arg(shown.size())
                .arg(id_);
        }
        if (shown.isEmpty()) {
            return hidden ? QStringLiteral("control %1 is not shown").arg(id_)
                          : QStringLiteral("there is no control %1").arg(id_);
        }
        found = shown.front();
        return std::nullopt;
    }

    template <class Kind>
    Failure control(Kind*& found, const char* kindName) {
        QWidget* widget = nullptr;
        if (Failure failure = control(widget)) {
            return failure;
        }
        // With Kind as QWidget, as TYPE, KEYS and KEY use it, the cast cannot fail and only the
        // test for a disabled control remains.
        found = qobject_cast<Kind*>(widget);
        if (found == nullptr) {
            return QStringLiteral("control %1 is not a %2").arg(id_).arg(QLatin1String(kindName));
        }
        if (!found->isEnabled()) {
            return QStringLiteral("control %1 is disabled").arg(id_);
        }
        return std::nullopt;
    }

    Failure tab() {
        QWidget* widget = nullptr;
        int index = 0;
        if (Failure failure = control(widget)) {
            return failure;
        }
        if (Failure failure = integer("tab index", index)) {
            return failure;
        }
        QTabBar* bar = qobject_cast<QTabBar*>(widget);
        // The identifier may sit on the tab bar itself or on a QTabWidget around it; for the
        // latter its bar is the one to click.
        if (const auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            bar = tabs->tabBar();
        }
        if (bar == nullptr) {
            return QStringLiteral("control %1 is not a tab control").arg(id_);
        }
        // Only the upper bound is left to test, as integer() has refused negative numbers. With
        // three tabs, 2 is the last valid index.
        if (index >= bar->count()) {
            return QStringLiteral("tab control %1 has no tab %2").arg(id_).arg(index);
        }
        // tab() uses the plain control(), which does not look at the enabled state, so the bar and
        // the single tab are both tested here.
        if (!bar->isEnabled() || !bar->isTabEnabled(index)) {
            return QStringLiteral("tab %1 of control %2 is disabled").arg(index).arg(id_);
        }
        const QRect rect = bar->tabRect(index);
        // A tab scrolled out of the bar still has a rectangle, but its middle lies outside the
        // bar, where a click would miss it.
        if (rect.isEmpty() || !bar->rect().contains(rect.center())) {
            return QStringLiteral("tab %1 of control %2 is not shown").arg(index).arg(id_);
        }
        if (Failure failure = noMore()) {
            return failure;
        }
        click(*bar, rect.center());
        return std::nullopt;
    }

    Failure clickButton() {
        QAbstractButton* button = nullptr;
        if (Failure failure = control(button, "button")) {
            return failure;
        }
        if (Failure failure = noMore()) {
            return failure;
        }
        click(*button, pressPoint(*button));
        return std::nullopt;
    }

    Failure check() {
        QAbstractButton* button = nullptr;
        if (Failure failure = control(button, "check box")) {
            return failure;
        }
        const std::optional<QString> state = words_.next();
        // A missing word becomes an empty string and so ends in the ON or OFF message.
        const QString upper = state ? state->toUpper() : QString();
        if (upper != QLatin1String("ON") && upper != QLatin1String("OFF")) {
            return QStringLiteral("CHECK takes ON or OFF");
        }
        // control() accepted the button by its base class, so a plain push button is stopped only
        // here.
        if (!button->isCheckable()) {
            return QStringLiteral("control %1 is not a check box").arg(id_);
        }
        if (Failure failure = noMore()) {
            return failure;
        }
        // A click toggles, so it is sent only when the state differs: CHECK ON for a checked box
        // succeeds without input.
        if (button->isChecked() != (upper == QLatin1String("ON"))) {
            click(*button, pressPoint(*button));
        }
        return std::nullopt;
    }

    Failure radio() {
        QAbstractButton* button = nullptr;
        if (Failure failure = control(button, "radio button")) {
            return failure;
        }
        if (!button->isCheckable()) {
            return QStringLiteral("control %1 is not a radio button").arg(id_);
        }
        if (Failure failure = noMore()) {
            return failure;
        }
        // A button that is already checked is left alone. A checkable button outside an exclusive
        // group passes the tests above too, and a second click would uncheck it.
        if (!button->isChecked()) {
            click(*button, pressPoint(*button));
        }
        return std::nullopt;
    }

    // The focus in control's window on control (or its focus proxy).
    Failure focusIn(QWidget& control, QWidget*& focus) {
        if (!control.hasFocus() && !takeFocus(control)) {
            return QStringLiteral("control %1 cannot take the keyboard focus").arg(id_);
        }
        // The keys go to the widget that really has the focus, which need not be the one with the
        // identifier.
        focus = QApplication::focusWidget();
        return std::nullopt;
    }

    Failure type() {
        QWidget* box = nullptr;
        QWidget* focus = nullptr;
        if (Failure failure = control(box, "control")) {
            return failure;
        }
        if (Failure failure = focusIn(*box, focus)) {
            return failure;
        }
        const QString text = words_.text();
        // Selects the old contents, so that the typed text replaces them.
        pressKey(*focus, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty text would leave the selection standing, so Delete empties the field
        // instead.
        if (text.isEmpty()) {
            pressKey(*focus, Qt::Key_Delete);
        }
        typeText(*focus, text);
        // Losing the focus is what makes many Qt editors finish, a QLineEdit with editingFinished
        // for one. If typing has already moved the focus elsewhere, nothing is taken away.
        if (box->hasFocus()) {
            box->clearFocus();
        }
        return std::nullopt;
    }

    Failure keys() {
        QWidget* box = nullptr;
        QWidget* focus = nullptr;
        if (Failure failure = control(box, "control")) {
            return failure;
        }
        if (Failure failure = focusIn(*box, focus)) {
            return failure;
        }
        // Unlike TYPE, this neither selects the old contents nor gives up the focus, so the text
        // goes in where the cursor is and a KEY line can follow.
        typeText(*focus, words_.text());
        return std::nullopt;
    }

    Failure key() {
        QWidget* widget = nullptr;
        QWidget* focus = nullptr;
        if (Failure failure = control(widget, "control")) {
            return failure;
        }
        const std::optional<QString> name = words_.next();
        const QString upper = name ? name->toUpper() : QString();
        for (const Key& known : kKeys) {
            if (upper == QLatin1String(known.name)) {
                // Surplus words and focus are dealt with only after the name matched, so an
                // unknown key does not move the focus.
                if (Failure failure = noMore()) {
                    return failure;
                }
                if (Failure failure = focusIn(*widget, focus)) {
                    return failure;
                }
                pressKey(*focus, known.key, Qt::NoModifier, QString::fromLatin1(known.text));
                return std::nullopt;
            }
        }
        // Also reached when the key name is missing; the quotes are then empty.
        return QStringLiteral("unknown key \"%1\"").arg(name.value_or(QString()));
    }

    Failure cell() {
        QAbstractItemView* view = nullptr;
        int row = 0;
        int column = 0;
        if (Failure failure = control(view, "list")) {
            return failure;
        }
        if (Failure failure = integer("row", row)) {
            return failure;
        }
        if (Failure failure = integer("column", column)) {
            return failure;
        }
        const QAbstractItemModel* model = view->model();
        // Rows and columns are counted below the view's root index, the part of the model it
        // displays. A view without a model has no cells.
        if (model == nullptr || row >= model->rowCount(view->rootIndex()) ||
            column >= model->columnCount(view->rootIndex())) {
            return QStringLiteral("list %1 has no cell %2, %3").arg(id_).arg(row).arg(column);
        }
        const QModelIndex index = model->index(row, column, view->rootIndex());
        // Scrolling has to come before visualRect(), whose result is in viewport coordinates and
        // changes with the scroll position.
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        // A hidden row or column, for example, still has no area after scrolling, so there is
        // nothing to click.
        if (rect.isEmpty()) {
            return QStringLiteral("cell %1, %2 of list %3 is not shown")
                .arg(row)
                .arg(column)
                .arg(id_);
        }
        if (Failure failure = noMore()) {
            return failure;
        }
        if (verb_ == QLatin1String("DBLCELL")) {
            // Sent to the viewport rather than the view, because the rectangle is in the
            // viewport's coordinates.
            doubleClick(*view->viewport(), rect.center());
        } else {
            click(*view->viewport(), rect.center());
        }
        return std::nullopt;
    }

    Failure combo() {
        QComboBox* box = nullptr;
        if (Failure failure = control(box, "combo box")) {
            return failure;
        }
        const std::optional<QString> what = words_.next();
        const QString upper = what ? what->toUpper() : QString();
        if (upper == QLatin1String("OPEN") || upper == QLatin1String("CLOSE")) {
            if (Failure failure = noMore()) {
                return failure;
            }
            if (upper == QLatin1String("CLOSE")) {
                box->hidePopup();
            } else if (!box->view()->isVisible()) {
                box->showPopup();
            }
            return std::nullopt;
        }
        int row = -1;
        if (upper == QLatin1String("ITEM")) {
            if (Failure failure = integer("row", row)) {
                return failure;
            }
            if (row >= box->count()) {
                return QStringLiteral("combo box %1 has no item %2").arg(id_).arg(row);
            }
            if (Failure failure = noMore()) {
                return failure;
            }
        } else if (upper == QLatin1String("TEXT")) {
            const QString text = words_.text();
            // The whole text must match, including case. If several items have it, the first is
            // used.
            row = box->findText(text, Qt::MatchExactly);
            if (row < 0) {
                return QStringLiteral("combo box %1 has no item \"%2\"").arg(id_).arg(text);
            }
        } else {
            return QStringLiteral("COMBO takes OPEN, CLOSE, ITEM row or TEXT text");
        }
        // The list must be open before its geometry is read and clicked, so ITEM and TEXT work
        // without an OPEN line before them.
        if (!box->view()->isVisible()) {
            box->showPopup();
        }
        QAbstractItemView* view = box->view();
        // Built from the same column and root that the combo box displays, so the row means the
        // same item as in count() and findText().
        const QModelIndex index =
            box->model()->index(row, box->modelColumn(), box->rootModelIndex());
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        if (rect.isEmpty()) {
            return QStringLiteral("item %1 of combo box %2 is not shown").arg(row).arg(id_);
        }
        // The item is chosen by a click in the open list, as a user would do it, not by setting
        // the current index.
        click(*view->viewport(), rect.center());
        return std::nullopt;
    }

    Words words_;
    QString verb_;
    int id_ = 0;
};

} // namespace

bool UiCommands::run(std::u16string_view line) {
    const QString text = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
    // Line gets its own copy, since the text is needed again for the message.
    const Failure failure = Line(text).run();
    // Runs after success and failure alike, and before the failure is printed.
    settle();
    if (failure) {
        // With no widget 7, the line "-UI CLICK 7" prints "-UI CLICK 7: there is no control 7." on
        // a line of its own.
        print_(
            (QStringLiteral("\n") + text + QStringLiteral(": ") + *failure + QStringLiteral(".\n"))
                .toStdU16String());
        return false;
    }
    return true;
}

} // namespace automation
