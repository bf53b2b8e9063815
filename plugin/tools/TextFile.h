// Saving a file the companion writes: the whole content replaced at once.
#pragma once

#include <string>
#include <string_view>

// Replaces the file's content with bytes, atomically (the old content or the new, never half);
// false with the cause in error.
bool SaveTextFile(const std::string& path, std::string_view bytes, std::string& error);
