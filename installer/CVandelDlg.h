// CVandelDlg: the installer's dialog 102 "软件安装": the product page, the AutoCAD versions found
// in the registry, and the buttons that register the plug-in with one of them or remove that
// registration.
#pragma once

#include "installer/ProductPageLookup.h"

#include <QDialog>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;

namespace installer {

class CHtmlCtrl;

struct VandelSettings {
    std::u16string programFile; // the program's own file; the plug-in files lie beside it
    std::u16string productPage; // the address of the maker's product page
    std::chrono::milliseconds pageTimeout = ProductPageLookup::kDefaultTimeout;
};

class CVandelDlg : public QDialog {
public:
    explicit CVandelDlg(VandelSettings settings, QWidget* parent = nullptr);
    ~CVandelDlg() override;
    CVandelDlg(const CVandelDlg&) = delete;
    CVandelDlg& operator=(const CVandelDlg&) = delete;

    // Button 1002 "安装": registers the plug-in with the selected version.
    void OnInstall();
    // Button 1001 "卸载": removes the selected version's registration.
    void OnUninstall();
    // The entry "关于 Vandel(&A)..." of the dialog's and the web area's context menus.
    void OnAbout();

    // Closing drops the product page's answer if it has not come yet.
    void done(int result) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnInitDialog();
    void fillVersions();
    void showProductPage(const ProductPageAnswer& answer);
    // The text of the combo box's selected item; nothing when none is selected, which is the
    // case once the user has typed into its edit field.
    std::optional<std::u16string> selectedText() const;

    VandelSettings m_settings;
    QComboBox* m_versions = nullptr; // the dialog's children
    CHtmlCtrl* m_page = nullptr;
    QAction* m_about = nullptr;
    int m_selected = -1; // the list item the user chose; -1 after typing
    std::unique_ptr<ProductPageLookup> m_lookup;
};

} // namespace installer
