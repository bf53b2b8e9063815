// Replacing a file's content atomically and durably, and making the folders it lives in.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace platform::registry {

// Writes `bytes` to a new temporary file beside `path` (mode 0600), flushes it to the disk,
// renames it over `path` and flushes the folder, so that `path` holds either the old or the new
// content at every moment. `written` receives the new file's status as it was before the rename.
// On failure `error` tells which step failed; when a step before the rename fails, the old file
// is untouched and the temporary file is removed. A failure to flush the folder after the rename
// is reported, but the new content is then already in place.
bool replaceFileAtomically(const std::string& path, std::string_view bytes, struct stat& written,
                           std::string& error);

// Makes `folder` and every missing folder above it (mode 0700, as the XDG base directories
// are); true when it exists as a folder afterwards.
bool makeFolders(const std::string& folder, std::string& error);

} // namespace platform::registry
