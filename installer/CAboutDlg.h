// CAboutDlg: the about box, dialog 100 "关于 Vandel".
#pragma once

#include <QDialog>

namespace installer {

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};

} // namespace installer
