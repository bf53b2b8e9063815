// pread(2) of a regular file, or a copy out of memory.
#include "host/core/dxf/DxfSource.h"

#include "platform/files/RegularFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dxf {

// Serves byte ranges of one drawing from memory or from an open descriptor, chosen by whether
// memory_ is null. open() fixes the size once and read() clamps to it. Calls pass their own offset
// and share no file position, so the mutex guards just the first error text.
bool DxfSource::open(const std::filesystem::path& path, std::string& why) {
    platform::files::OpenedFile file = platform::files::openRegularFile(path.string());
    if (!file.ok()) {
        why = std::move(file.error);
        return false;
    }
    fd_ = std::move(file.fd);
    memory_ = nullptr;
    size_ = static_cast<std::size_t>(file.status.st_size);
    return true;
}

std::size_t DxfSource::read(std::size_t offset, char* buffer, std::size_t length) const {
    if (offset >= size_) {
        return 0;
    }
    length = std::min(length, size_ - offset);
    if (memory_ != nullptr) {
        std::memcpy(buffer, memory_ + offset, length);
        return length;
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_.get(), buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is returned even if earlier passes filled part of the buffer, so readError() is
        // what tells a failure from the end.
        if (got < 0) {
            fail(std::strerror(errno));
            return 0;
        }
        // The file is now shorter than size_: the short count goes back without an error.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void DxfSource::fail(std::string why) const {
    const std::scoped_lock lock(errorMutex_);
    if (!readError_) {
        readError_ = std::move(why);
    }
}

std::optional<std::string> DxfSource::readError() const {
    const std::scoped_lock lock(errorMutex_);
    return readError_;
}

} // namespace dxf
