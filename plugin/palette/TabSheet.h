// CTabSheet: the host dialog's tab control, which holds the tabs' page dialogs and shows one at
// a time.
#pragma once

#include "host/api/adui.h"

#include <QTabWidget>
#include <array>
#include <string>
#include <string_view>

// Pages are registered first (AddPage), then made (CreatePages). The pages are not owned: they
// are members of the host dialog, which outlives the tab control's use of them. Qt's tab widget
// places each page in its pane, hides the others and follows the user's clicks; the host dialog
// hears each change of tab (currentChanged) and refreshes the page that comes to the front.
//
// Each page fills the pane but never gets smaller than its minimum size: by default the space
// its controls take in the resource (a page that lays its controls out itself sets a smaller
// one). In a smaller pane the page scrolls, so that no control is cut off out of reach: the
// palette set may be as small as 300 x 400 pixels, and the drawing tab's resource is taller.
class CTabSheet : public QTabWidget {
public:
    static constexpr int kMaxPages = 16;

    explicit CTabSheet(QWidget* parent = nullptr);
    CTabSheet(const CTabSheet&) = delete;
    CTabSheet& operator=(const CTabSheet&) = delete;

    // Records a page with its tab's title and its dialog resource; FALSE, and nothing changes,
    // when kMaxPages pages are registered already or dialog is null.
    bool AddPage(std::u16string_view title, CAcUiDialog* dialog, int resource);
    // Makes every registered page a child dialog of the tab control, built from its resource,
    // with a tab of its title at its index; page 0 is shown. A page whose resource cannot be
    // built gets no tab.
    void CreatePages();

    int GetPageCount() const { return pageCount_; }
    // The index of the page shown; 0 before the pages are made.
    int GetCurrentPage() const { return currentIndex() < 0 ? 0 : currentIndex(); }

private:
    std::array<std::u16string, kMaxPages> titles_;
    std::array<int, kMaxPages> resources_{};
    std::array<CAcUiDialog*, kMaxPages> pages_{};
    int pageCount_ = 0;
};
