// The result of a text conversion: the converted text and how many characters did not survive.
#pragma once

#include <cstddef>

namespace platform {

// `replaced` counts the characters that the target could not hold and that were written as a
// replacement instead ("?" in a code page, U+FFFD in Unicode); nothing is ever dropped, so the
// conversion is exact exactly when `replaced` is 0.
template <class String>
struct Converted {
    String text;
    std::size_t replaced = 0;

    bool exact() const { return replaced == 0; }
};

} // namespace platform
