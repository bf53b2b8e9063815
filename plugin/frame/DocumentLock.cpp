// Locking the current document for the length of an operation.
#include "plugin/frame/DocumentLock.h"

DocumentLock::DocumentLock() {
    if (!acDocManager) {
        return;
    }
    AcApDocument* doc = acDocManager->curDocument();
    if (acDocManager->lockDocument(doc, AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk) {
        doc_ = doc;
    }
}

DocumentLock::~DocumentLock() {
    // The document is the one locked, even if another became current meanwhile.
    if (doc_ != nullptr && acDocManager) {
        acDocManager->unlockDocument(doc_);
    }
}
