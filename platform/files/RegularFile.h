// Opening and reading files that must be regular files: drawings, scripts, data files, hives,
// modules. A FIFO, a device or a socket at such a path is refused without blocking on it.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform::files {

struct OpenedFile {
    // Open for reading when the path names a regular file; its status at the open.
    FileDescriptor fd;
    struct stat status {};
    // Otherwise why not: the C library's text ("No such file or directory") or what the path
    // is instead ("it is a folder", "it is a FIFO, not a regular file").
    std::string error;
    // errno of a failed open(2) or fstat(2) (ENOENT for a missing file); 0 when the path is
    // there but is not a regular file.
    int errorNumber = 0;

    bool ok() const { return fd.isOpen(); }
};

// Opens without blocking (a FIFO without a writer would block open(2) for good), examines
// the open file and keeps it only when it is a regular file; the descriptor is then blocking
// again. Symbolic links are followed.
OpenedFile openRegularFile(const std::string& path);
// The same, relative to the folder open as folderFd, with extra open(2) flags (O_NOFOLLOW).
OpenedFile openRegularFileAt(int folderFd, const std::string& name, int extraFlags);

// What a file of this mode is, when it is not a regular file: "it is a folder", "it is a
// FIFO, not a regular file", ...
std::string notRegularReason(mode_t mode);

struct FileContent {
    std::optional<std::string> bytes;
    // Why there are none (see OpenedFile::error; a read error or a file over the limit).
    std::string error;
};

// The whole content of a regular file of at most maxBytes.
FileContent readRegularFile(const std::string& path, std::size_t maxBytes = std::size_t{1} << 30);
// The rest of an open file, up to maxBytes; false with errno set (EFBIG beyond the limit).
bool readRest(int fd, std::string& bytes, std::size_t maxBytes);

} // namespace platform::files
