// The about box from its template; "确定" closes it.
#include "installer/CAboutDlg.h"

#include "installer/DialogBuilder.h"
#include "installer/VandelResources.h"

#include <QPushButton>

namespace installer {

// Sets the window flags for a fixed-size dialog, then fills it from the template. The button
// lookup has to follow buildDialog, which provides the controls it searches.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildDialog(*this, aboutDialog());
    // qobject_cast gives null when the control is missing or not a push button; the connection and
    // the focus are then skipped.
    if (auto* ok = qobject_cast<QPushButton*>(findControl(*this, IDOK))) {
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ok->setFocus();
    }
}

} // namespace installer
