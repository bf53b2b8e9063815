// The installer's dialog: initialisation, install, uninstall, about and the product page.
#include "installer/CVandelDlg.h"

#include "installer/AcadVersions.h"
#include "installer/CAboutDlg.h"
#include "installer/CHtmlCtrl.h"
#include "installer/DialogBuilder.h"
#include "installer/HtmlText.h"
#include "installer/VandelResources.h"
#include "platform/dialogs/UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

namespace installer {
namespace {

namespace dialogs = platform::dialogs;
namespace reg = platform::registry;

// Runs the main dialog: builds its controls from the template, fills the version list, and turns
// button clicks into registry calls whose outcome is told in a message box. m_selected links the
// list to the buttons: the combo box signals keep it current, selectedText turns it into text, and
// OnInstall and OnUninstall look that text up with findVersion. The product page arrives
// separately, through m_lookup, whose handler fills m_page on the dialog's thread. Closing the
// dialog ends the lookup first.
constexpr std::u16string_view kNoVersion = u" 您未安装AutoCAD软件";

// The length is passed along because a string view need not end in a null character.
QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void tell(std::u16string_view text, dialogs::MessageIcon icon) {
    dialogs::messageBox(text, kMessageCaption, icon);
}

std::u16string number(reg::Status status) {
    return QString::number(static_cast<unsigned>(status)).toStdU16String();
}

// The message for an installation that did not succeed; there is no such text among the
// program's own, so it says what failed and what the registry gave as the reason.
std::u16string failureText(const AcadVersion& version, const RegistrationResult& result) {
    // keyOpened separates the two failures: without the key nothing was written, with it the key
    // was there but the registration did not complete.
    std::u16string text = result.keyOpened ? u"无法写入注册表项" : u"无法打开或创建注册表项";
    text += u"\nHKEY_LOCAL_MACHINE\\";
    text += version.applicationKey;
    text += result.keyOpened ? u"\n插件未能注册。" : u"\n未写入任何内容，插件未注册。";
    text += u"\n\n";
    // An empty message falls back to the status number, so a status of value 5 reads "注册表错误 5".
    text += result.message.empty() ? u"注册表错误 " + number(result.status) : result.message;
    return text;
}

} // namespace

CVandelDlg::CVandelDlg(VandelSettings settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)) {
    OnInitDialog();
}

CVandelDlg::~CVandelDlg() = default;

void CVandelDlg::OnInitDialog() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildDialog(*this, vandelDialog());
    m_about = new QAction(qs(aboutMenuEntry()), this);
    connect(m_about, &QAction::triggered, this, &CVandelDlg::OnAbout);

    m_versions = qobject_cast<QComboBox*>(findControl(*this, IDC_VERSIONS));
    connect(m_versions, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_selected = index; });
    // Picking the item that is already current does not change the index, so currentIndexChanged
    // stays silent; activated still fires and restores m_selected after typing has set it to -1.
    connect(m_versions, &QComboBox::activated, this, [this](int index) { m_selected = index; });
    // textEdited reports only the user's typing, not text the combo box puts into the field
    // itself, so choosing an item does not clear the selection.
    connect(m_versions->lineEdit(), &QLineEdit::textEdited, this, [this] { m_selected = -1; });
    fillVersions();

    for (const auto& [id, handler] : {std::pair(IDC_INSTALL, &CVandelDlg::OnInstall),
                                      std::pair(IDC_UNINSTALL, &CVandelDlg::OnUninstall)}) {
        connect(qobject_cast<QPushButton*>(findControl(*this, id)), &QPushButton::clicked, this,
                handler);
    }
    connect(qobject_cast<QPushButton*>(findControl(*this, IDOK)), &QPushButton::clicked, this,
            &QDialog::accept);

    // A static_cast fits because makeControl creates a CHtmlCtrl for the Browser kind, and
    // IDC_PAGE is the template's control of that kind.
    m_page = static_cast<CHtmlCtrl*>(findControl(*this, IDC_PAGE));
    m_page->addMenuEntry(m_about);
    m_versions->setFocus();
    // Started last, since the handler uses m_page. The answer is queued to the event loop, so it
    // cannot arrive while the constructor is still running.
    m_lookup = std::make_unique<ProductPageLookup>(
        m_settings.productPage, m_settings.pageTimeout,
        [this](const ProductPageAnswer& answer) { showProductPage(answer); });
}

void CVandelDlg::fillVersions() {
    for (const AcadVersion* version : installedVersions()) {
        m_versions->addItem(qs(version->displayText));
    }
    if (m_versions->count() == 0) {
        m_versions->addItem(qs(kNoVersion));
    }
    // The resource's list is sorted.
    m_versions->model()->sort(0);
    // The first item added became current, and the sort may have carried it to another row, so the
    // top row is chosen anew. m_selected is set directly as well, because setCurrentIndex sends no
    // signal when the index is already 0.
    m_versions->setCurrentIndex(0);
    m_selected = 0;
}

std::optional<std::u16string> CVandelDlg::selectedText() const {
    if (m_selected < 0 || m_selected >= m_versions->count()) {
        return std::nullopt;
    }
    return m_versions->itemText(m_selected).toStdU16String();
}

void CVandelDlg::OnInstall() {
    const std::optional<std::u16string> text = selectedText();
    // The kNoVersion line is an ordinary list item and gets this far as text, so it must not match
    // the display text of a version.
    const AcadVersion* version = text ? findVersion(*text) : nullptr;
    if (version == nullptr) {
        tell(u"你的电脑未安装有AutoCAD", dialogs::MessageIcon::Error);
        return;
    }
    const RegistrationResult result = registerPlugin(*version, m_settings.programFile);
    if (result.status == reg::Status::Success) {
        tell(u"安装成功", dialogs::MessageIcon::Exclamation);
    } else {
        tell(failureText(*version, result), dialogs::MessageIcon::Error);
    }
}

void CVandelDlg::OnUninstall() {
    const std::optional<std::u16string> text = selectedText();
    const AcadVersion* version = text ? findVersion(*text) : nullptr;
    if (version == nullptr) {
        tell(u"请选择正确CAD版本", dialogs::MessageIcon::Error);
        return;
    }
    if (unregisterPlugin(*version) == reg::Status::Success) {
        tell(u"卸载成功", dialogs::MessageIcon::Exclamation);
    } else {
        tell(u"卸载失败", dialogs::MessageIcon::Error);
    }
}

void CVandelDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CVandelDlg::done(int result) {
    // Resetting joins the worker and discards an answer still queued, so no page is shown after
    // closing. A repeated call finds the pointer empty and does nothing here.
    m_lookup.reset();
    QDialog::done(result);
}

void CVandelDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(m_about);
    menu.exec(event->globalPos());
}

void CVandelDlg::showProductPage(const ProductPageAnswer& answer) {
    if (answer.online) {
        m_page->showOnlinePage(
            decodeHtml(QByteArray(answer.body.data(), static_cast<qsizetype>(answer.body.size())),
                       answer.contentType),
            QUrl(qs(answer.address)));
    } else {
        m_page->showLocalPage();
    }
}

} // namespace installer
