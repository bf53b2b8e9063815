// automation::DispatchDriver: the holder through which the plug-in calls an automation object
// late-bound, releasing it on every path.
#pragma once

#include "host/gui/automation/Dispatch.h"

#include <initializer_list>

namespace automation {

// Holds at most one object. With autoRelease (the default) the holder owns one reference and
// releases it when it attaches another object, is released or destroyed; without, it borrows
// the object. Move-only, so that a reference is released exactly once.
class DispatchDriver {
public:
    DispatchDriver() = default;
    explicit DispatchDriver(Dispatch* dispatch, bool autoRelease = true)
        : dispatch_(dispatch), autoRelease_(autoRelease) {}
    explicit DispatchDriver(DispatchRef dispatch) : dispatch_(dispatch.detach()) {}
    ~DispatchDriver() { ReleaseDispatch(); }
    DispatchDriver(DispatchDriver&& other) noexcept;
    DispatchDriver& operator=(DispatchDriver&& other) noexcept;
    DispatchDriver(const DispatchDriver&) = delete;
    DispatchDriver& operator=(const DispatchDriver&) = delete;

    // Releases what it held, then holds dispatch.
    void AttachDispatch(Dispatch* dispatch, bool autoRelease = true);
    void AttachDispatch(DispatchRef dispatch) { AttachDispatch(dispatch.detach(), true); }
    // Lets go of the object without releasing it; the caller now holds the reference the
    // holder owned (none when it borrowed the object).
    Dispatch* DetachDispatch();
    // Releases the object (when owned) and holds none.
    void ReleaseDispatch();
    Dispatch* dispatch() const { return dispatch_; }

    // Calls the member with the arguments in order. Without an object: noObject.
    InvokeResult InvokeHelper(DispId id, InvokeKind kind,
                              std::initializer_list<Variant> args = {}) const;

private:
    Dispatch* dispatch_ = nullptr;
    bool autoRelease_ = true;
};

} // namespace automation
