// Dialog data exchange: a dialog's members written to its controls, or read back from them with
// the numbers checked, in the order the dialog lists them.
#pragma once

#include "plugin/palette/DialogResource.h"

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

// One pass over a dialog's controls. Reading (saveAndValidate), a number box whose text is no
// number shows the standard message ("请输入一个数字。") and stops the pass: that member and every
// member after it keep their values. Controls that the dialog lacks are skipped.
class CDataExchange {
public:
    CDataExchange(QWidget& dialog, bool saveAndValidate)
        : dialog_(dialog), saveAndValidate_(saveAndValidate) {}

    QWidget& dialog() const { return dialog_; }
    bool saveAndValidate() const { return saveAndValidate_; }
    // Whether the pass has stopped at a control that failed.
    bool failed() const { return failed_; }
    // Stops the pass, with the standard message.
    void FailNumber();

private:
    QWidget& dialog_;
    bool saveAndValidate_;
    bool failed_ = false;
};

// A control bound to its member: looked up by its id on the first pass that finds it, as the
// platform subclasses a control once; the member stays null while the dialog has no such control
// of that kind.
template <class Control>
void DDX_Control(CDataExchange& dx, int id, Control*& control) {
    if (control == nullptr) {
        control = GetDlgItem<Control>(dx.dialog(), id);
    }
}
// An edit box as a number: written as printf's "%.15g" writes it; read as the whole text, blanks
// around it allowed, in the C locale's notation (a point for decimals), finite values only.
void DDX_Text(CDataExchange& dx, int id, double& value);
// An edit box or a label as text.
void DDX_Text(CDataExchange& dx, int id, std::u16string& value);
// A check box: 0 cleared, 1 ticked (2 for the third state of a tri-state box).
void DDX_Check(CDataExchange& dx, int id, int& value);
// A group of radio buttons, firstId and the radio buttons that follow it among the dialog's
// controls: the index of the one picked, -1 for none.
void DDX_Radio(CDataExchange& dx, int firstId, int& value);

// The number that DDX_Text reads from text; none when the text is not one.
std::optional<double> ParseDialogNumber(std::u16string_view text);
// The text that DDX_Text writes for value.
std::u16string FormatDialogNumber(double value);
