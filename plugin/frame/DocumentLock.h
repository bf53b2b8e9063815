// DocumentLock: the current document locked for writing for the length of an operation that the
// user starts from the palette.
#pragma once

#include "host/api/ap.h"

// Locks the current document (AcAp::kWrite, no command names, prompting allowed) when it is made
// and undoes exactly that lock when it goes out of scope, so that every path of the operation
// unlocks. Without a current document, or when the lock is refused, nothing is locked and
// nothing is undone.
class DocumentLock {
public:
    DocumentLock();
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    bool isLocked() const { return doc_ != nullptr; }

private:
    AcApDocument* doc_ = nullptr; // the document locked, borrowed
};
