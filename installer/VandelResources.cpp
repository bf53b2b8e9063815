// The resource definitions of dialogs 100 and 102 and of string 101.
#include "installer/VandelResources.h"

namespace installer {
namespace {

// Holds both dialogs as constant tables that buildDialog turns into widgets. Each row gives kind,
// identifier, text, left, top, width, height and style, and the row order sets tab order and
// stacking, so the group box must stay ahead of the controls inside its frame. The combo box's
// height includes its open list: 159 + 103 = 262 passes the dialog's height of 213.
constexpr ControlTemplate kVandelControls[] = {
    {ControlKind::Browser, IDC_PAGE, u"网页", 1, 1, 235, 129, kPlain},
    {ControlKind::GroupBox, IDC_STATIC, u"切剖面图软件安装", 4, 142, 227, 61, kDisabled},
    {ControlKind::Static, IDC_STATIC, u"请选择相应的AUTOCAD版本", 14, 161, 97, 15, kPlain},
    {ControlKind::ComboBox, IDC_VERSIONS, u"", 111, 159, 109, 103, kEditable},
    {ControlKind::PushButton, IDC_UNINSTALL, u"卸载", 50, 179, 50, 18, kPlain},
    {ControlKind::PushButton, IDOK, u"关闭", 111, 179, 50, 18, kPlain},
    {ControlKind::PushButton, IDC_INSTALL, u"安装", 170, 179, 50, 18, kPlain},
};

constexpr ControlTemplate kAboutControls[] = {
    {ControlKind::Icon, IDR_MAINFRAME, u"", 11, 17, 20, 20, kPlain},
    {ControlKind::Static, IDC_STATIC, u"Vandel 1.0 版", 40, 10, 119, 8, kPlain},
    {ControlKind::Static, IDC_STATIC, u"切剖面图软件 3.0 的安装程序", 40, 25, 119, 8, kPlain},
    {ControlKind::PushButton, IDOK, u"确定", 178, 7, 50, 16, kDefault},
};

constexpr DialogTemplate kVandelDialog = {
    IDD_VANDEL_DIALOG, u"软件安装", 237, 213, u"宋体", 9, kVandelControls,
};

constexpr DialogTemplate kAboutDialog = {
    IDD_ABOUTBOX, u"关于 Vandel", 235, 55, u"宋体", 9, kAboutControls,
};

} // namespace

// The tables have static storage, so the reference and the control span inside it stay valid
// throughout the run.
const DialogTemplate& vandelDialog() {
    return kVandelDialog;
}

const DialogTemplate& aboutDialog() {
    return kAboutDialog;
}

std::u16string_view aboutMenuEntry() {
    return u"关于 Vandel(&A)...";
}

} // namespace installer
