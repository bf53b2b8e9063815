// Reading a Variant as one of its types.
#include "host/gui/automation/Dispatch.h"

namespace automation {

std::optional<Adesk::Int32> Variant::asInt32() const {
    // get_if matches the held type exactly and converts nothing: a Variant holding the bool true
    // gives no value here, not 1.
    if (const Adesk::Int32* value = std::get_if<Adesk::Int32>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<bool> Variant::asBool() const {
    if (const bool* value = std::get_if<bool>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

DispatchRef Variant::asDispatch() const {
    // Another held type gives an empty reference.
    if (const DispatchRef* value = std::get_if<DispatchRef>(&value_)) {
        return *value;
    }
    return DispatchRef();
}

} // namespace automation
