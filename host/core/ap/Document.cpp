// A document's name and lock state.
#include "host/core/ap/Document.h"

#include "host/core/db/Database.h"

// Holds a drawing's database and file name, and works out from the stack of locks which single
// mode the document is in; the manager pushes and pops that stack.
AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> database, std::u16string fileName,
                           bool named)
    : database_(std::move(database)), fileName_(std::move(fileName)), named_(named) {}

AcApDocument::~AcApDocument() = default;

// Points into the stored name, so it lasts only until setFileName: "/plans/house.dxf" gives
// "house.dxf".
const ACHAR* AcApDocument::docTitle() const {
    const std::size_t slash = fileName_.find_last_of(u"/\\");
    return fileName_.c_str() + (slash == std::u16string::npos ? 0 : slash + 1);
}

AcAp::DocLockMode AcApDocument::lockMode() const {
    return lockModeOf(locks_.size());
}

// For kRead, kWrite, kAutoWrite, depth 1 gives kRead and depth 3 gives kWrite, the first write
// lock. A kXWrite within depth ends the search at once.
AcAp::DocLockMode AcApDocument::lockModeOf(std::size_t depth) const {
    AcAp::DocLockMode mode = AcAp::kNotLocked;
    for (std::size_t i = 0; i < depth && i < locks_.size(); ++i) {
        const Lock& lock = locks_[i];
        if (lock.mode == AcAp::kXWrite) {
            return AcAp::kXWrite;
        }
        if (AcAp::isWriteMode(lock.mode) && !AcAp::isWriteMode(mode)) {
            mode = lock.mode;
        } else if (lock.mode == AcAp::kRead && mode == AcAp::kNotLocked) {
            mode = AcAp::kRead;
        }
    }
    return mode;
}

void AcApDocument::setFileName(std::u16string path) {
    fileName_ = std::move(path);
    named_ = true;
}
