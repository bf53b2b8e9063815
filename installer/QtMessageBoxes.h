// The platform's message boxes shown as Qt message boxes, over the window the user works in.
#pragma once

#include "platform/dialogs/UserDialogs.h"

namespace installer {

// showMessage is a QMessageBox with an OK button and the request's icon, modal over the active
// window. The program asks for no file names: askFileName answers "cancelled".
class QtMessageBoxes : public platform::dialogs::UserDialogs {
public:
    void showMessage(const platform::dialogs::MessageBoxRequest& request) override;
    std::optional<std::u16string>
    askFileName(const platform::dialogs::FileDialogRequest& request) override;
};

} // namespace installer
