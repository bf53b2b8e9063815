// Header variables by name.
#include "host/core/db/HeaderVariables.h"

#include <algorithm>

namespace db {

// Keeps the variables in a plain list searched by exact name from the front. The pointer that
// find() returns lasts only until the list is next changed.
const std::vector<DxfTag>* HeaderVariables::find(std::u16string_view name) const {
    const auto it = std::find_if(variables_.begin(), variables_.end(),
                                 [name](const Variable& v) { return v.name == name; });
    return it != variables_.end() ? &it->values : nullptr;
}

void HeaderVariables::set(std::u16string_view name, std::vector<DxfTag> values) {
    // Given while the list still holds the old state, and even when the new values equal the old
    // ones.
    toBeChanged();
    const auto it = std::find_if(variables_.begin(), variables_.end(),
                                 [name](const Variable& v) { return v.name == name; });
    if (it != variables_.end()) {
        it->values = std::move(values);
    } else {
        variables_.push_back({std::u16string(name), std::move(values)});
    }
}

bool HeaderVariables::remove(std::u16string_view name) {
    const auto it = std::find_if(variables_.begin(), variables_.end(),
                                 [name](const Variable& v) { return v.name == name; });
    // An unknown name returns before the notice, since nothing will change.
    if (it == variables_.end()) {
        return false;
    }
    // The iterator was found before this call, so the notice must not alter the list.
    toBeChanged();
    variables_.erase(it);
    return true;
}

} // namespace db
