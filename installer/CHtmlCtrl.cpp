// The web-browser area on QTextBrowser.
#include "installer/CHtmlCtrl.h"

#include "installer/HtmlText.h"
#include "installer/VandelResources.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <memory>

namespace installer {

// Shows a page either from fetched text or from the program's own resources, and passes clicks and
// resource requests through its own filters. Both show methods set address_ before setHtml,
// because loadResource and followLink resolve relative names against it. Clicks reach followLink
// through anchorClicked, since the base class is told not to open links itself.
CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { followLink(link); });
}

void CHtmlCtrl::showOnlinePage(const QString& html, const QUrl& address) {
    address_ = address;
    document()->setBaseUrl(address);
    setHtml(html);
    shown_ = Shown::OnlinePage;
}

void CHtmlCtrl::showLocalPage() {
    QFile page(QString::fromLatin1(kLocalPage));
    const QByteArray bytes = page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
    address_ = QUrl(QStringLiteral("qrc:/kzp.html"));
    document()->setBaseUrl(address_);
    setHtml(decodeHtml(bytes, {}));
    shown_ = Shown::LocalPage;
}

QVariant CHtmlCtrl::loadResource(int type, const QUrl& name) {
    const QUrl resolved = address_.resolved(name);
    if (resolved.scheme() != u"qrc") {
        return {};
    }
    // The absolute address is passed on, so the base class has nothing left to resolve against a
    // source of its own.
    return QTextBrowser::loadResource(type, resolved);
}

bool CHtmlCtrl::followLink(const QUrl& link) {
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return true;
    }
    const QUrl resolved = address_.resolved(link);
    const QString scheme = resolved.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") {
        return false;
    }
    return QDesktopServices::openUrl(resolved);
}

void CHtmlCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // The caller owns the standard menu, so it is deleted here; addActions takes no ownership, so
    // the dialog's entries outlive it.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menuEntries_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(menuEntries_);
    }
    menu->exec(event->globalPos());
}

} // namespace installer
