// The exchange between members and controls, and the number form of the edit boxes.
#include "plugin/palette/DataExchange.h"

#include "platform/dialogs/UserDialogs.h"
#include "plugin/palette/DialogResource.h"
#include "plugin/resources/StringTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Moves values between a dialog's members and its Qt controls and converts number text in both
// directions without using the locale. The text, check and radio functions first look at the
// pass's failed flag, so once FailNumber has set it the rest of the pass changes nothing. Numbers
// are read by ParseDialogNumber and written by FormatDialogNumber, while radio buttons are
// collected into a group by their order among the dialog's children.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Collects from the button with firstId up to the first child that is not a radio button, so the
// order of the children sets the indices. For a label, R1, R2, an edit box and R3, starting at R1,
// the group is R1 and R2. It is empty when firstId is not found.
std::vector<QRadioButton*> radioGroup(const QWidget& dialog, int firstId) {
    std::vector<QRadioButton*> group;
    bool inGroup = false;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* radio = qobject_cast<QRadioButton*>(child);
        if (!inGroup) {
            inGroup = radio != nullptr && gui::controlId(*radio) == firstId;
        } else if (radio == nullptr) {
            break;
        }
        if (inGroup) {
            group.push_back(radio);
        }
    }
    return group;
}

} // namespace

// The flag is not cleared again: another attempt needs a new CDataExchange.
void CDataExchange::FailNumber() {
    failed_ = true;
    platform::dialogs::messageBox(kNumberExpectedMessage, kMessageCaption,
                                  platform::dialogs::MessageIcon::Exclamation);
}

std::optional<double> ParseDialogNumber(std::u16string_view text) {
    std::string ascii;
    for (const char16_t c : text) {
        // Checked before the cast to char, which would cut off the high byte: U+0131 would turn
        // into 0x31, the digit "1".
        if (c > 0x7F) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    std::size_t begin = 0;
    std::size_t end = ascii.size();
    while (begin < end && isBlank(ascii[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(ascii[end - 1])) {
        --end;
    }
    // from_chars takes a minus sign but no plus sign; strtod takes both.
    if (begin < end && ascii[begin] == '+' && begin + 1 < end && ascii[begin + 1] != '-') {
        ++begin;
    }
    double value = 0.0;
    const char* first = ascii.data() + begin;
    const char* last = ascii.data() + end;
    const auto [stop, error] = std::from_chars(first, last, value);
    // Comparing stop with last refuses trailing text such as "12abc". The isfinite test is needed
    // because from_chars accepts "inf" and "nan"; a number too large for a double is reported
    // through error.
    if (begin == end || error != std::errc() || stop != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as "0.3". Writing a value
// and reading it back can therefore change its last bits.
std::u16string FormatDialogNumber(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) {
        return {};
    }
    return std::u16string(buffer, end);
}

void DDX_Text(CDataExchange& dx, int id, double& value) {
    auto* edit = GetDlgItem<QLineEdit>(dx.dialog(), id);
    if (dx.failed() || edit == nullptr) {
        return;
    }
    if (!dx.saveAndValidate()) {
        edit->setText(QString::fromStdU16String(FormatDialogNumber(value)));
        return;
    }
    const std::optional<double> read = ParseDialogNumber(edit->text().toStdU16String());
    if (!read) {
        dx.FailNumber();
        return;
    }
    value = *read;
}

void DDX_Text(CDataExchange& dx, int id, std::u16string& value) {
    if (dx.failed()) {
        return;
    }
    // GetDlgItem gives null when the id belongs to another kind of control, which is how an id
    // carried by a label reaches the second branch. Text is taken as it is, so this exchange
    // cannot fail the pass.
    if (auto* edit = GetDlgItem<QLineEdit>(dx.dialog(), id)) {
        if (dx.saveAndValidate()) {
            value = edit->text().toStdU16String();
        } else {
            edit->setText(QString::fromStdU16String(value));
        }
    } else if (auto* label = GetDlgItem<QLabel>(dx.dialog(), id)) {
        if (dx.saveAndValidate()) {
            value = label->text().toStdU16String();
        } else {
            label->setText(QString::fromStdU16String(value));
        }
    }
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
    auto* box = GetDlgItem<QCheckBox>(dx.dialog(), id);
    if (dx.failed() || box == nullptr) {
        return;
    }
    if (dx.saveAndValidate()) {
        switch (box->checkState()) {
        case Qt::Checked:
            value = 1;
            break;
        case Qt::PartiallyChecked:
            value = 2;
            break;
        case Qt::Unchecked:
            value = 0;
            break;
        }
    } else {
        // Any value other than 1 or 2 clears the box, so a member of -1 would be read back as 0.
        box->setCheckState(value == 1   ? Qt::Checked
                           : value == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
    }
}

void DDX_Radio(CDataExchange& dx, int firstId, int& value) {
    if (dx.failed()) {
        return;
    }
    const std::vector<QRadioButton*> group = radioGroup(dx.dialog(), firstId);
    if (dx.saveAndValidate()) {
        // Remains -1 when no button is checked or the group is empty.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = static_cast<int>(i);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        // An exclusive radio button cannot be cleared by itself: the group is cleared with the
        // exclusion off, for a value that picks none.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(static_cast<int>(i) == value);
        group[i]->setAutoExclusive(exclusive);
    }
}
