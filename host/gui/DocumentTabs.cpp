// Tabs added, removed and selected as documents come, go and become current.
#include "host/gui/DocumentTabs.h"

#include <QFileInfo>
#include <QTabBar>
#include <algorithm>

namespace gui {

// Mirrors the manager's documents in a tab bar, with order_ and the bar's tabs matching index for
// index. Manager events add, remove, rename and select tabs, while a user's click goes the other
// way, through tabSelected to activateDocument. Qt reports a changed current tab in both cases, so
// following_ is raised around the code's own changes to keep them from activating documents. The
// first tabs are filled in before the signals are connected and the reactor is registered.
DocumentTabs::DocumentTabs(AcApDocManager& documents, QTabBar& tabs,
                           std::function<void()> currentChanged,
                           std::function<void()> drawingMayHaveChanged,
                           std::function<void(AcApDocument*)> closeRequested)
    : documents_(documents), tabs_(tabs), currentChanged_(std::move(currentChanged)),
      drawingMayHaveChanged_(std::move(drawingMayHaveChanged)),
      closeRequested_(std::move(closeRequested)) {
    for (AcApDocument* doc : documents_.documents()) {
        addTab(doc);
    }
    select(documents_.curDocument());
    QObject::connect(&tabs_, &QTabBar::currentChanged, &tabs_,
                     [this](int index) { tabSelected(index); });
    QObject::connect(&tabs_, &QTabBar::tabCloseRequested, &tabs_, [this](int index) {
        if (AcApDocument* doc = document(index)) {
            closeRequested_(doc);
        }
    });
    documents_.addReactor(this);
}

DocumentTabs::~DocumentTabs() {
    documents_.removeReactor(this);
}

AcApDocument* DocumentTabs::document(int tab) const {
    // Qt reports index -1 when the last tab goes, so an index outside the list has to be accepted
    // here.
    return tab >= 0 && tab < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(tab)]
                                                             : nullptr;
}

int DocumentTabs::indexOf(const AcApDocument* doc) const {
    const auto found = std::find(order_.begin(), order_.end(), doc);
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

void DocumentTabs::addTab(AcApDocument* doc) {
    // A document that already has a tab is left alone, which keeps indexOf unambiguous.
    if (indexOf(doc) >= 0) {
        return;
    }
    following_ = true;
    order_.push_back(doc);
    name(tabs_.addTab(QString()), doc);
    following_ = false;
}

void DocumentTabs::name(int index, const AcApDocument* doc) {
    const QString path = QString::fromStdU16String(doc->fileName());
    // The tooltip holds the full path and serves as the record of the name shown. Comparing it,
    // not the tab's text, notices a save to another folder under the same file name.
    if (tabs_.tabToolTip(index) != path) {
        tabs_.setTabText(index, QFileInfo(path).fileName());
        tabs_.setTabToolTip(index, path);
    }
}

void DocumentTabs::select(const AcApDocument* doc) {
    const int index = indexOf(doc);
    // A null or unknown document gives -1 and leaves the selection as it is.
    if (index >= 0 && index != tabs_.currentIndex()) {
        following_ = true;
        tabs_.setCurrentIndex(index);
        following_ = false;
    }
}

void DocumentTabs::tabSelected(int index) {
    if (following_) {
        return;
    }
    AcApDocument* doc = document(index);
    // The bar has already moved to the clicked tab when activation is refused, so the selection is
    // put back to the manager's current document.
    if (doc != nullptr && documents_.activateDocument(doc) != Acad::eOk) {
        select(documents_.curDocument());
    }
}

void DocumentTabs::documentCreated(AcApDocument* doc) {
    addTab(doc);
}

void DocumentTabs::documentToBeDestroyed(AcApDocument* doc) {
    const int index = indexOf(doc);
    if (index < 0) {
        return;
    }
    following_ = true;
    // Removing the current tab makes Qt select a neighbour and signal it. The entry leaves order_
    // under the same flag, so that choice activates nothing; the manager decides which document
    // comes next.
    order_.erase(order_.begin() + index);
    tabs_.removeTab(index);
    following_ = false;
}

void DocumentTabs::documentDestroyed(const ACHAR* /*fileName*/) {
    currentChanged_();
}

void DocumentTabs::documentActivated(AcApDocument* doc) {
    select(doc);
    currentChanged_();
}

void DocumentTabs::documentLockModeChanged(AcApDocument* doc, AcAp::DocLockMode /*previous*/,
                                           AcAp::DocLockMode /*current*/,
                                           AcAp::DocLockMode /*strongest*/,
                                           const ACHAR* /*command*/) {
    const int index = indexOf(doc);
    if (index >= 0) {
        name(index, doc);
    }
    drawingMayHaveChanged_();
}

} // namespace gui
