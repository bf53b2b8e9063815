// CHtmlCtrl: the dialog's web-browser area, a plain child control that shows a page as inert
// HTML: no script runs, nothing is loaded from the network or from files, and a link opens in
// the desktop's browser.
#pragma once

#include <QList>
#include <QTextBrowser>
#include <QUrl>

class QAction;

namespace installer {

class CHtmlCtrl : public QTextBrowser {
public:
    enum class Shown { Nothing, OnlinePage, LocalPage };

    explicit CHtmlCtrl(QWidget* parent);

    // The page fetched from address; relative links are resolved against it.
    void showOnlinePage(const QString& html, const QUrl& address);
    // The program's own page "kzp.html".
    void showLocalPage();
    Shown shown() const { return shown_; }

    // Entries appended, after a separator, to the area's context menu.
    void addMenuEntry(QAction* action) { menuEntries_.append(action); }

    // Only the program's own resources ("qrc:" addresses, pictures of the local page) load; a
    // fetched page's pictures, style sheets and the like stay out, so that showing it reads no
    // file and asks no server.
    QVariant loadResource(int type, const QUrl& name) override;

    // The link as it is opened: a place in the page scrolls there, an http, https or mailto
    // address goes to the desktop's browser or mail program, anything else (a file, a script)
    // is not followed. True when it was opened or scrolled to.
    bool followLink(const QUrl& link);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Shown shown_ = Shown::Nothing;
    QUrl address_;
    QList<QAction*> menuEntries_; // borrowed: owned by the dialog
};

} // namespace installer
