// The tab control's pages: registered, then made from their resources as tabs.
#include "plugin/palette/TabSheet.h"

#include "plugin/palette/DialogResource.h"

#include <QScrollArea>

// Collects page dialogs in parallel arrays and later builds each one inside a scroll area of its
// own, so AddPage calls have to come before CreatePages.
CTabSheet::CTabSheet(QWidget* parent) : QTabWidget(parent) {
    setDocumentMode(true);
}

bool CTabSheet::AddPage(std::u16string_view title, CAcUiDialog* dialog, int resource) {
    if (pageCount_ >= kMaxPages || dialog == nullptr) {
        return false;
    }
    titles_[pageCount_] = std::u16string(title);
    resources_[pageCount_] = resource;
    pages_[pageCount_] = dialog;
    ++pageCount_;
    return true;
}

void CTabSheet::CreatePages() {
    for (int i = 0; i < pageCount_; ++i) {
        CAcUiDialog* page = pages_[i];
        if (!CreateDialogFromResource(*page, resources_[i], this)) {
            continue;
        }
        if (page->minimumSize().isNull()) {
            const QRect controls = page->childrenRect();
            // QRect::right() is the last pixel inside, hence the 1: controls ending at x 299 need
            // a width of 300.
            page->setMinimumSize(controls.right() + 1, controls.bottom() + 1);
        }
        auto* pane = new QScrollArea;
        pane->setFrameShape(QFrame::NoFrame);
        // Lets the page grow with the pane; below the page's minimum size the area scrolls
        // instead.
        pane->setWidgetResizable(true);
        pane->setWidget(page);
        insertTab(i, pane, QString::fromStdU16String(titles_[i]));
    }
    setCurrentIndex(0);
}
