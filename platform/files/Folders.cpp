// mkdir along the path, then a check that the whole is a folder.
#include "platform/files/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform::files {

// Creates the path's folders from the top down, then confirms with one stat that the whole path is
// a folder.
bool makeFolders(const std::string& folder, std::string& error) {
    const auto failure = [&](std::string_view step, const std::string& path) {
        error = std::string(step) + " \"" + path + "\": " + std::strerror(errno);
        return false;
    };
    // Starting at 1 skips a leading '/': "/a/b" makes "/a", then "/a/b" when no slash is left.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        // EEXIST also covers a file of that name; the stat below tells the two apart.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return failure("cannot make the folder", prefix);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return failure("cannot use the folder", folder);
    }
    return true;
}

} // namespace platform::files
