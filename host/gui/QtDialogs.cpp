// Message boxes and file dialogs of the platform on Qt Widgets.
#include "host/gui/QtDialogs.h"

#include "platform/dialogs/FileFilter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace gui {
namespace {

// The length is passed because a string view need not end in a zero.
QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon iconOf(platform::dialogs::MessageIcon icon) {
    switch (icon) {
    case platform::dialogs::MessageIcon::Information:
        return QMessageBox::Information;
    case platform::dialogs::MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case platform::dialogs::MessageIcon::Error:
        return QMessageBox::Critical;
    case platform::dialogs::MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumerators; the box then has no icon.
    return QMessageBox::NoIcon;
}

} // namespace

QStringList nameFilters(std::u16string_view filter) {
    QStringList filters;
    for (const platform::dialogs::FilterEntry& entry : platform::dialogs::parseFileFilter(filter)) {
        QString description = qs(entry.description);
        // The description may already carry its patterns in parentheses. They are cut off so that
        // they do not appear twice: "Data (*.txt)" with "*.txt;*.csv" becomes "Data (*.txt
        // *.csv)". A description that begins with the parenthesis is kept whole, as cutting would
        // leave it empty.
        const qsizetype paren = description.indexOf(u'(');
        if (paren > 0) {
            description = description.left(paren).trimmed();
        }
        QString patterns = qs(entry.patterns);
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

void QtDialogs::showMessage(const platform::dialogs::MessageBoxRequest& request) {
    QMessageBox box(iconOf(request.icon), qs(request.caption), qs(request.text), QMessageBox::Ok,
                    parent_);
    // Blocks until the user closes the box; the answer is not needed, as OK is the only button.
    box.exec();
}

std::optional<std::u16string>
QtDialogs::askFileName(const platform::dialogs::FileDialogRequest& request) {
    QFileDialog dialog(parent_);
    const bool save = request.kind == platform::dialogs::FileDialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only a file that exists, while saving must also allow a new name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(request.filter));
    if (!request.initialFolder.empty()) {
        dialog.setDirectory(qs(request.initialFolder));
    }
    if (!request.initialName.empty()) {
        dialog.selectFile(qs(request.initialName));
    }
    QString extension = qs(request.defaultExtension);
    // Strips every leading star and dot, since Qt puts the dot before the suffix itself: "*.txt"
    // and ".txt" both become "txt".
    while (extension.startsWith(u'*') || extension.startsWith(u'.')) {
        extension.remove(0, 1);
    }
    dialog.setDefaultSuffix(extension);
    // Qt's option is the negative of the request's: it is switched on when no question is wanted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    // A cancelled dialog gives no name, which callers must tell apart from a chosen file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdU16String();
}

} // namespace gui
