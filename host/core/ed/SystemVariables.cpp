// ed::SystemVariables: defaults, lookup by upper-case name, typed and ranged setting.
#include "host/core/ed/SystemVariables.h"

#include "platform/codepage/AsciiCase.h"

#include <cmath>
#include <limits>

namespace ed {

// Stores the variables in a map whose names, types and short ranges are all fixed by this
// constructor. Reading and setting both go through key, and set only replaces the value of an
// existing entry, never its type. The typed getters build on get and answer with the caller's
// fallback when the name or type does not fit.
SystemVariables::SystemVariables() {
    entries_[u"PICKBOX"] = Entry{short{3}, 0, 50};
    entries_[u"ELEVATION"] = Entry{0.0};
    entries_[u"TILEMODE"] = Entry{short{1}, 0, 1};
    entries_[u"CVPORT"] = Entry{short{2}, 1, std::numeric_limits<short>::max()};
}

// The map compares exactly, so entries must be stored under upper-case names or no lookup will
// reach them.
std::u16string SystemVariables::key(std::u16string_view name) {
    return platform::asciiUpper(name);
}

std::optional<SystemVariables::Value> SystemVariables::get(std::u16string_view name) const {
    const auto it = entries_.find(key(name));
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second.value;
}

Acad::ErrorStatus SystemVariables::set(std::u16string_view name, const Value& value) {
    const auto it = entries_.find(key(name));
    if (it == entries_.end()) {
        return Acad::eKeyNotFound;
    }
    Entry& entry = it->second;
    // The type already stored decides which values are taken. For PICKBOX a short 50 passes, while
    // 51 and the real 3.0 are both refused. The limits in Entry are consulted for shorts only.
    if (std::holds_alternative<short>(entry.value)) {
        const short* v = std::get_if<short>(&value);
        if (v == nullptr || *v < entry.min || *v > entry.max) {
            return Acad::eInvalidInput;
        }
        entry.value = *v;
        return Acad::eOk;
    }
    if (std::holds_alternative<double>(entry.value)) {
        double v = 0.0;
        // A short is widened, so ELEVATION set to 2 is stored as 2.0 and remains a real.
        if (const short* s = std::get_if<short>(&value)) {
            v = *s;
        } else if (const double* d = std::get_if<double>(&value)) {
            v = *d;
        } else {
            return Acad::eInvalidInput;
        }
        // NaN and infinities are refused before the entry changes.
        if (!std::isfinite(v)) {
            return Acad::eInvalidInput;
        }
        entry.value = v;
        return Acad::eOk;
    }
    // Points and strings need the same variant alternative as the stored value, which keeps the
    // variable's type fixed.
    if (value.index() != entry.value.index()) {
        return Acad::eInvalidInput;
    }
    entry.value = value;
    return Acad::eOk;
}

// No conversion takes place: a variable that holds a real yields the fallback, just as an unknown
// name does.
short SystemVariables::getShort(std::u16string_view name, short fallback) const {
    const std::optional<Value> value = get(name);
    const short* v = value ? std::get_if<short>(&*value) : nullptr;
    return v != nullptr ? *v : fallback;
}

// A short is not widened here, although set does so; asking for PICKBOX as a real yields the
// fallback.
double SystemVariables::getReal(std::u16string_view name, double fallback) const {
    const std::optional<Value> value = get(name);
    const double* v = value ? std::get_if<double>(&*value) : nullptr;
    return v != nullptr ? *v : fallback;
}

} // namespace ed
