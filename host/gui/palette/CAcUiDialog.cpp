// The dialog as a child window of a palette.
#include "host/gui/palette/CAcUiDialog.h"

CAcUiDialog::CAcUiDialog(QWidget* parent) : QDialog(parent) {}

bool CAcUiDialog::Create(QWidget* parent) {
    if (parent == nullptr || created_) {
        return false;
    }
    setParent(parent, Qt::Widget);
    created_ = true;
    // Set up before it is first shown, as the platform initialises a dialog before showing it.
    initResult_ = OnInitDialog();
    show();
    return true;
}

bool CAcUiDialog::OnInitDialog() {
    return true;
}

bool CAcUiDialog::OnKeepFocus() const {
    return true;
}
