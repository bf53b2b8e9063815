// AcAp::DocLockMode: the kinds of document lock, with the values of the CAD program's SDK.
#pragma once

namespace AcAp {

enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01, // the lock a command takes for its length
    kNotLocked = 0x02, // what lockMode() answers for a document nobody locked
    kWrite = 0x04,     // shared write
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,   // reading only: writes stay refused
    kXWrite = 0x40, // exclusive write
};

// True for the modes under which a document's database accepts writes.
constexpr bool isWriteMode(DocLockMode mode) {
    return mode == kAutoWrite || mode == kWrite || mode == kProtectedAutoWrite || mode == kXWrite;
}

// True for the modes that lockDocument accepts.
constexpr bool isLockRequest(DocLockMode mode) {
    return isWriteMode(mode) || mode == kRead;
}

} // namespace AcAp
