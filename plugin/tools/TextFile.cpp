// The companion's saves, through the platform's atomic writer.
#include "plugin/tools/TextFile.h"

#include "platform/registry/AtomicFile.h"

#include <sys/stat.h>

// Notes the old file's mode before the atomic replacement, since the new file takes its place, and
// afterwards sets those permission bits again, or 0644 where stat found no file.
bool SaveTextFile(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat existing {};
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    struct stat written {};
    if (!platform::registry::replaceFileAtomically(path, bytes, written, error)) {
        return false;
    }
    ::chmod(path.c_str(), replaces ? existing.st_mode & 07777 : 0644);
    return true;
}
