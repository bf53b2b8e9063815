// open(O_NONBLOCK), fstat, then reads with read(2).
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform::files {

// Opens files for reading only if they are regular, and reads them up to a byte limit. The path
// version goes through the folder-relative one, which checks the opened descriptor itself rather
// than the name. The whole-file read joins that opening with the read loop and hands over bytes
// only when both succeed. Failures come back as text, and the read loop reports its cause through
// errno.
std::string notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a FIFO, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is not a regular file";
}

OpenedFile openRegularFileAt(int folderFd, const std::string& name, int extraFlags) {
    OpenedFile file;
    // Without O_NONBLOCK, opening a FIFO that has no writer would block before its type could be
    // checked.
    FileDescriptor fd(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags));
    if (!fd.isOpen() || ::fstat(fd.get(), &file.status) != 0) {
        file.errorNumber = errno;
        file.error = std::strerror(errno);
        // A socket cannot be opened at all (ENXIO): say what it is instead.
        const int flags = (extraFlags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0;
        if (!fd.isOpen() && ::fstatat(folderFd, name.c_str(), &file.status, flags) == 0 &&
            !S_ISREG(file.status.st_mode)) {
            // Zero marks a refusal because of the file's kind, with no system error behind it.
            file.errorNumber = 0;
            file.error = notRegularReason(file.status.st_mode);
        }
        return file;
    }
    if (!S_ISREG(file.status.st_mode)) {
        file.error = notRegularReason(file.status.st_mode);
        return file;
    }
    // The flag was needed only for the open; the caller gets a descriptor in blocking mode.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        file.errorNumber = errno;
        file.error = std::strerror(errno);
        return file;
    }
    // Handed over only on success; on the earlier returns the local owner closes the descriptor.
    file.fd = std::move(fd);
    return file;
}

OpenedFile openRegularFile(const std::string& path) {
    return openRegularFileAt(AT_FDCWD, path, 0);
}

// Appends to what `bytes` already holds, and that content counts towards the limit.
bool readRest(int fd, std::string& bytes, std::size_t maxBytes) {
    constexpr std::size_t kStep = 65536;
    try {
        for (;;) {
            if (bytes.size() >= maxBytes) {
                // One byte more tells a file of exactly the limit from a longer one.
                char probe = 0;
                const ssize_t got = ::read(fd, &probe, 1);
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got == 0) {
                    return true;
                }
                errno = got < 0 ? errno : EFBIG;
                return false;
            }
            const std::size_t at = bytes.size();
            // With a limit of 100000 and full reads, the steps are 65536 and 34464 bytes, then the
            // probe above decides.
            const std::size_t want = std::min(kStep, maxBytes - at);
            bytes.resize(at + want);
            const ssize_t got = ::read(fd, bytes.data() + at, want);
            // Cuts the buffer back to what really arrived, so no zero padding stays after a short
            // read, an interruption or a failure.
            bytes.resize(at + (got > 0 ? static_cast<std::size_t>(got) : 0));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return false;
            }
            // Only a read of zero bytes is the end; a short read just goes round again.
            if (got == 0) {
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
}

FileContent readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileContent content;
    OpenedFile file = openRegularFile(path);
    if (!file.ok()) {
        content.error = std::move(file.error);
        return content;
    }
    std::string bytes;
    if (!readRest(file.fd.get(), bytes, maxBytes)) {
        content.error = errno == EFBIG ? "the file is too large" : std::strerror(errno);
        return content;
    }
    content.bytes = std::move(bytes);
    return content;
}

} // namespace platform::files
