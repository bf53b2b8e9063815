// The document reactor: attach and detach, and the settings for each new document.
#include "plugin/frame/DocReactor.h"

#include "plugin/frame/Settings.h"

CDocReactor::CDocReactor(bool attachNow) {
    if (attachNow && acDocManager) {
        acDocManager->addReactor(this);
        attached_ = true;
    }
}

CDocReactor::~CDocReactor() {
    detach();
}

void CDocReactor::documentCreated(AcApDocument* doc) {
    LoadSettings(docData());
    AcApDocManagerReactor::documentCreated(doc);
}

void CDocReactor::attach() {
    detach();
    if (!attached_ && acDocManager) {
        acDocManager->addReactor(this);
        attached_ = true;
    }
}

void CDocReactor::detach() {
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
