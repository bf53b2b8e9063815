// The automation vocabulary: late-bound objects called by dispatch identifier (Dispatch), the
// references that keep them alive (DispatchRef), the values passed and returned (Variant), and
// the outcome of a call with its automation error (InvokeResult).
#pragma once

#include "host/core/rx/Adesk.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace automation {

using DispId = Adesk::Int32;

enum class InvokeKind { method, propertyGet };

// Why a call failed.
enum class DispStatus {
    ok,
    noObject,        // the holder holds no object
    memberNotFound,  // no member of that identifier and kind
    badParamCount,   // the member takes another number of arguments
    typeMismatch,    // an argument of the wrong type
    badIndex,        // an index or a name that names nothing
    invalidArgument, // an argument out of its range
    objectGone,      // the host's object behind this one no longer exists
    failed,          // the member refused (its description says why)
};

// The error an automation call raised: its status and its own description, which callers show
// to the user.
struct AutomationError {
    DispStatus status = DispStatus::failed;
    std::u16string description;
};

class Variant;
class InvokeResult;

// A late-bound object. Its life is counted: AddRef for every new holder, Release when a holder
// lets go; the object deletes itself at the last Release. Everything runs on the user-interface
// thread.
class Dispatch {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // Calls the member id as kind with args in their order (first argument first).
    virtual InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) = 0;

protected:
    ~Dispatch() = default;
};

// One counted reference to a Dispatch (or none). Copies add a reference, destruction and reset
// release it.
class DispatchRef {
public:
    DispatchRef() = default;
    // Takes over a reference the caller holds already (a fresh object's, GetIDispatch(true)'s).
    static DispatchRef adopt(Dispatch* dispatch) { return DispatchRef(dispatch); }
    // Adds a reference of its own.
    static DispatchRef share(Dispatch* dispatch) {
        if (dispatch != nullptr) {
            dispatch->AddRef();
        }
        return DispatchRef(dispatch);
    }

    DispatchRef(const DispatchRef& other) : DispatchRef(share(other.dispatch_)) {}
    DispatchRef(DispatchRef&& other) noexcept
        : dispatch_(std::exchange(other.dispatch_, nullptr)) {}
    DispatchRef& operator=(DispatchRef other) noexcept {
        std::swap(dispatch_, other.dispatch_);
        return *this;
    }
    ~DispatchRef() { reset(); }

    Dispatch* get() const { return dispatch_; }
    explicit operator bool() const { return dispatch_ != nullptr; }
    // Hands the reference to the caller, who must release it.
    Dispatch* detach() { return std::exchange(dispatch_, nullptr); }
    void reset() {
        if (Dispatch* dispatch = detach()) {
            dispatch->Release();
        }
    }

private:
    explicit DispatchRef(Dispatch* dispatch) : dispatch_(dispatch) {}

    Dispatch* dispatch_ = nullptr;
};

// A value passed to or returned by a member: nothing, a 32-bit integer, a string, a boolean
// or an object (holding a reference to it).
class Variant {
public:
    enum class Type { empty, int32, string, boolean, dispatch };

    Variant() = default;
    Variant(Adesk::Int32 value) : value_(value) {}
    Variant(std::u16string value) : value_(std::move(value)) {}
    Variant(const char16_t* value) : value_(std::u16string(value)) {}
    Variant(bool value) : value_(value) {}
    Variant(DispatchRef value) : value_(std::move(value)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    // Each answers none (or null) when the value is of another type.
    std::optional<Adesk::Int32> asInt32() const;
    const std::u16string* asString() const { return std::get_if<std::u16string>(&value_); }
    std::optional<bool> asBool() const;
    DispatchRef asDispatch() const;

private:
    std::variant<std::monostate, Adesk::Int32, std::u16string, bool, DispatchRef> value_;
};

// What a call gave: its value, or the automation error it raised.
class InvokeResult {
public:
    InvokeResult(Variant value = {}) : value_(std::move(value)) {}
    InvokeResult(AutomationError error) : error_(std::move(error)) {}
    static InvokeResult failure(DispStatus status, std::u16string description) {
        return InvokeResult(AutomationError{status, std::move(description)});
    }

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Variant& value() const { return value_; }
    // Null when the call succeeded.
    const AutomationError* error() const { return error_ ? &*error_ : nullptr; }

private:
    Variant value_;
    std::optional<AutomationError> error_;
};

} // namespace automation
