// The holder's attach, detach and release, and its calls.
#include "host/gui/automation/DispatchDriver.h"

#include <span>
#include <utility>

namespace automation {

// Holds one automation object, with a flag telling whether its reference is owned, and passes
// calls on to it. Moving and detaching leave the source without an object, and releasing detaches
// first, so an owned reference is given up once. Attaching releases the old object before it
// stores the new one.
DispatchDriver::DispatchDriver(DispatchDriver&& other) noexcept
    : dispatch_(std::exchange(other.dispatch_, nullptr)), autoRelease_(other.autoRelease_) {}

DispatchDriver& DispatchDriver::operator=(DispatchDriver&& other) noexcept {
    // Without this test a self-move would release the object and leave the holder empty.
    if (this != &other) {
        ReleaseDispatch();
        dispatch_ = std::exchange(other.dispatch_, nullptr);
        autoRelease_ = other.autoRelease_;
    }
    return *this;
}

void DispatchDriver::AttachDispatch(Dispatch* dispatch, bool autoRelease) {
    ReleaseDispatch();
    dispatch_ = dispatch;
    autoRelease_ = autoRelease;
}

Dispatch* DispatchDriver::DetachDispatch() {
    return std::exchange(dispatch_, nullptr);
}

void DispatchDriver::ReleaseDispatch() {
    Dispatch* dispatch = DetachDispatch();
    if (dispatch != nullptr && autoRelease_) {
        dispatch->Release();
    }
}

InvokeResult DispatchDriver::InvokeHelper(DispId id, InvokeKind kind,
                                          std::initializer_list<Variant> args) const {
    if (dispatch_ == nullptr) {
        return InvokeResult::failure(DispStatus::noObject,
                                     u"The automation call has no object to go to.");
    }
    // The span views the caller's temporary argument array, so an object that keeps an argument
    // must copy it.
    return dispatch_->Invoke(id, kind, std::span<const Variant>(args.begin(), args.size()));
}

} // namespace automation
