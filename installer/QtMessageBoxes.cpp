// Message boxes on QMessageBox.
#include "installer/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace installer {
namespace {

namespace dialogs = platform::dialogs;

// Shows the platform's message requests as modal Qt boxes: showMessage converts the texts, maps
// the icon through iconOf and waits until the user closes the box. File name requests are answered
// with nothing.
QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon iconOf(dialogs::MessageIcon icon) {
    switch (icon) {
    case dialogs::MessageIcon::Information:
        return QMessageBox::Information;
    case dialogs::MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case dialogs::MessageIcon::Error:
        return QMessageBox::Critical;
    case dialogs::MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Covers a value outside the enumeration, which the switch lets through.
    return QMessageBox::NoIcon;
}

} // namespace

void QtMessageBoxes::showMessage(const dialogs::MessageBoxRequest& request) {
    // activeWindow is null while no window is open, as when main reports a refusal before the
    // dialog exists; the box then has no parent.
    QMessageBox box(iconOf(request.icon), qs(request.caption), qs(request.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

std::optional<std::u16string> QtMessageBoxes::askFileName(const dialogs::FileDialogRequest&) {
    return std::nullopt;
}

} // namespace installer
