// The document reactor: attach and detach, the settings for each new document, and the
// palette's part in closing and switching documents.
#include "plugin/frame/DocReactor.h"

#include "plugin/frame/Settings.h"

CDocReactor* g_pDocReactor = nullptr;

CDocReactor::CDocReactor(bool attachNow) {
    if (attachNow && acDocManager) {
        acDocManager->addReactor(this);
        attached_ = true;
    }
}

CDocReactor::~CDocReactor() {
    // A virtual call in a destructor runs this class's own detach(), not an override in a derived
    // class.
    detach();
}

void CDocReactor::documentCreated(AcApDocument* doc) {
    // Values missing from the registry are written there from the record, so the first new drawing
    // also stores the defaults.
    LoadSettings(docData());
    AcApDocManagerReactor::documentCreated(doc);
}

void CDocReactor::documentToBeDestroyed(AcApDocument* doc) {
    // With two drawings open the count is 2, so closing one leaves the palette set visible.
    if (acDocManager && acDocManager->documentCount() == 1 && hooks_.hidePaletteSet) {
        hooks_.hidePaletteSet();
    }
    AcApDocManagerReactor::documentToBeDestroyed(doc);
}

void CDocReactor::documentActivated(AcApDocument* doc) {
    if (hooks_.reloadTabs) {
        hooks_.reloadTabs();
    }
    AcApDocManagerReactor::documentActivated(doc);
}

void CDocReactor::attach() {
    // Clears attached_ first, so repeated calls leave a single registration.
    detach();
    if (!attached_ && acDocManager) {
        acDocManager->addReactor(this);
        attached_ = true;
    }
}

void CDocReactor::detach() {
    // The flag falls only together with the removal, so a second call, such as the destructor's
    // after an explicit detach(), does nothing.
    if (attached_ && acDocManager) {
        acDocManager->removeReactor(this);
        attached_ = false;
    }
}

AcApDocManager* CDocReactor::documentManager() {
    return acDocManager;
}

bool CDocReactor::isAttached() const {
    return attached_;
}
