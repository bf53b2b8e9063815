// gui::QtDialogs: the platform's modal questions answered by Qt's message box and file dialog.
#pragma once

#include "platform/dialogs/UserDialogs.h"

#include <QStringList>
#include <string_view>

class QWidget;

namespace gui {

// For the interactive GUI: showMessage is a QMessageBox with an OK button (its icon from the
// request), askFileName a QFileDialog (open or save, the request's filter as name filters, its
// initial folder and name, its default extension added to a typed name without one, a question
// before a save replaces a file when asked for; Qt's dialog has no read-only box to hide). Both are
// modal over parent, which it borrows.
class QtDialogs : public platform::dialogs::UserDialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    void showMessage(const platform::dialogs::MessageBoxRequest& request) override;
    std::optional<std::u16string>
    askFileName(const platform::dialogs::FileDialogRequest& request) override;

private:
    QWidget* parent_;
};

// The Qt name filters of a filter text: "Data File(*.txt)|*.txt||" gives "Data File (*.txt)"
// (the patterns in parentheses, separated by blanks).
QStringList nameFilters(std::u16string_view filter);

} // namespace gui
