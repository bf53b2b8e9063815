// mmap of a whole file, read sequentially.
#include "host/core/dxf/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dxf {

// Maps a whole regular file read-only and holds the mapping until the object is destroyed. open()
// turns each failure into a text in reason_, and data_ is set only once mmap has succeeded. An
// empty file succeeds without a mapping, so the destructor unmaps only when there is one.
MappedFile::~MappedFile() {
    if (data_ != nullptr && size_ > 0) {
        munmap(const_cast<char*>(data_), size_);
    }
}

bool MappedFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason_ = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return false;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file ends here.
    if (size_ == 0) {
        ::close(fd);
        return true;
    }
    void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved at once, as close() may overwrite errno.
    const int mapError = errno;
    ::close(fd);
    if (map == MAP_FAILED) {
        size_ = 0;
        reason_ = std::strerror(mapError);
        return false;
    }
    // The reader passes over every byte once: start reading ahead now.
    madvise(map, size_, MADV_WILLNEED);
    data_ = static_cast<const char*>(map);
    return true;
}

} // namespace dxf
