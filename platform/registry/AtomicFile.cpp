// Replacing a file's content atomically and durably, and making the folders it lives in.
#include "platform/registry/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::registry {
namespace {

// Writes new content to a temporary file in the target's folder and renames it into place, and
// creates folder chains from the top down. The order in replaceFileAtomically matters: the data is
// flushed before the rename, so that the name never points to content not yet on the disk, and the
// folder is flushed last to make the rename itself durable. Error texts are built from errno, so
// each must be made before a clean-up call can change it.
std::string failure(std::string_view step, const std::string& path) {
    return std::string(step) + " \"" + path + "\": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so EIO keeps an older, unrelated error out of the
            // message.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// "/a/b.reg" gives "/a", "/b.reg" gives "/" and "b.reg" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool syncFolder(const std::string& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = failure("cannot flush the folder", folder);
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

bool replaceFileAtomically(const std::string& path, std::string_view bytes, struct stat& written,
                           std::string& error) {
    // mkostemp fills in the X's in place, so this string then names the real file. Being in the
    // same folder keeps the rename within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot create a temporary file beside", path);
        return false;
    }
    // Pass isOpen as false once close() was called, even if it failed: the descriptor number may
    // already belong to another thread's file.
    const auto abandon = [&](std::string_view step, const std::string& subject, bool isOpen) {
        error = failure(step, subject);
        if (isOpen) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return false;
    };
    if (!writeAll(fd, bytes)) {
        return abandon("cannot write", temporary, true);
    }
    if (::fsync(fd) != 0) {
        return abandon("cannot flush", temporary, true);
    }
    if (::fstat(fd, &written) != 0) {
        return abandon("cannot examine", temporary, true);
    }
    if (::close(fd) != 0) {
        return abandon("cannot close", temporary, false);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("cannot rename the temporary file to", path, false);
    }
    return syncFolder(folderOf(path), error);
}

bool makeFolders(const std::string& folder, std::string& error) {
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b", where find returns npos
    // and the loop ends.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = failure("cannot make the folder", prefix);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST above also covers a plain file of that name, so the type is checked here.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        error = failure("cannot use the folder", folder);
        return false;
    }
    return true;
}

} // namespace platform::registry
