// gui::DocumentTabs: one tab per open drawing, kept in step with the document manager.
#pragma once

#include "host/core/ap/DocManager.h"
#include "host/core/ap/DocManagerReactor.h"

#include <functional>
#include <vector>

class QTabBar;

namespace gui {

// A reactor of the document manager: a tab (named by the drawing's file name) for each
// document, in the order they were opened, with the current document's tab selected.
// Selecting a tab activates its document (so the reactors hear documentActivated); a document
// that cannot be activated now (during another document event) keeps the current tab. A tab's
// close button asks closeRequested to close its document; the tab goes when the document does.
// A tab takes its document's new name when the document's lock changes (a save runs under one).
//
// currentChanged runs when another document became current or the current one closed (the
// view shows the new current drawing);
// drawingMayHaveChanged when a document's lock was released or changed (writes need a lock,
// so the drawing is rendered anew). Borrows the manager and the tab bar; removes itself from
// the manager on destruction.
class DocumentTabs : public AcApDocManagerReactor {
public:
    DocumentTabs(AcApDocManager& documents, QTabBar& tabs, std::function<void()> currentChanged,
                 std::function<void()> drawingMayHaveChanged,
                 std::function<void(AcApDocument*)> closeRequested);
    ~DocumentTabs() override;
    DocumentTabs(const DocumentTabs&) = delete;
    DocumentTabs& operator=(const DocumentTabs&) = delete;

    // The document of a tab; null for an index out of range.
    AcApDocument* document(int tab) const;

    void documentCreated(AcApDocument* doc) override;
    void documentToBeDestroyed(AcApDocument* doc) override;
    void documentDestroyed(const ACHAR* fileName) override;
    void documentActivated(AcApDocument* doc) override;
    void documentLockModeChanged(AcApDocument* doc, AcAp::DocLockMode previous,
                                 AcAp::DocLockMode current, AcAp::DocLockMode strongest,
                                 const ACHAR* command) override;

private:
    int indexOf(const AcApDocument* doc) const;
    void addTab(AcApDocument* doc);
    void name(int index, const AcApDocument* doc);
    void select(const AcApDocument* doc);
    void tabSelected(int index);

    AcApDocManager& documents_;
    QTabBar& tabs_;
    std::function<void()> currentChanged_;
    std::function<void()> drawingMayHaveChanged_;
    std::function<void(AcApDocument*)> closeRequested_;
    std::vector<AcApDocument*> order_; // the document of each tab
    bool following_ = false;           // the tabs follow the manager, not the user
};

} // namespace gui
