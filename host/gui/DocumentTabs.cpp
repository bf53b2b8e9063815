// Tabs added, removed and selected as documents come, go and become current.
#include "host/gui/DocumentTabs.h"

#include <QFileInfo>
#include <QTabBar>
#include <algorithm>

namespace gui {

DocumentTabs::DocumentTabs(AcApDocManager& documents, QTabBar& tabs,
                           std::function<void()> currentChanged,
                           std::function<void()> drawingMayHaveChanged)
    : documents_(documents), tabs_(tabs), currentChanged_(std::move(currentChanged)),
      drawingMayHaveChanged_(std::move(drawingMayHaveChanged)) {
    for (AcApDocument* doc : documents_.documents()) {
        addTab(doc);
    }
    select(documents_.curDocument());
    QObject::connect(&tabs_, &QTabBar::currentChanged, &tabs_,
                     [this](int index) { tabSelected(index); });
    documents_.addReactor(this);
}

DocumentTabs::~DocumentTabs() {
    documents_.removeReactor(this);
}

AcApDocument* DocumentTabs::document(int tab) const {
    return tab >= 0 && tab < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(tab)]
                                                             : nullptr;
}

int DocumentTabs::indexOf(const AcApDocument* doc) const {
    const auto found = std::find(order_.begin(), order_.end(), doc);
    return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

void DocumentTabs::addTab(AcApDocument* doc) {
    if (indexOf(doc) >= 0) {
        return;
    }
    const QString path = QString::fromStdU16String(doc->fileName());
    following_ = true;
    order_.push_back(doc);
    const int index = tabs_.addTab(QFileInfo(path).fileName());
    tabs_.setTabToolTip(index, path);
    following_ = false;
}

void DocumentTabs::select(const AcApDocument* doc) {
    const int index = indexOf(doc);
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

void DocumentTabs::documentLockModeChanged(AcApDocument* /*doc*/, AcAp::DocLockMode /*previous*/,
                                           AcAp::DocLockMode /*current*/,
                                           AcAp::DocLockMode /*strongest*/,
                                           const ACHAR* /*command*/) {
    drawingMayHaveChanged_();
}

} // namespace gui
