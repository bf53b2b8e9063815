// Making the folders a file is to be saved in.
#pragma once

#include <string>

namespace platform::files {

// Makes `folder` and every missing folder above it (mode 0700, as the XDG base directories
// are); true when it exists as a folder afterwards, else `error` names the folder at fault and
// the cause.
bool makeFolders(const std::string& folder, std::string& error);

} // namespace platform::files
