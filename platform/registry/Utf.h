// Strict UTF-8 <-> UTF-16 conversion for the hive files (private to the registry).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

// UTF-16 to UTF-8. Empty when the text holds an unpaired surrogate, which UTF-8 cannot carry.
std::optional<std::string> toUtf8(std::u16string_view text);

// UTF-8 to UTF-16. Empty on malformed, overlong or surrogate-encoding sequences.
std::optional<std::u16string> toUtf16(std::string_view text);

// UTF-8 to UTF-16 for messages: malformed bytes become U+FFFD instead of failing.
std::u16string toUtf16Lossy(std::string_view text);

} // namespace platform::registry
