// An owned file descriptor.
#include "platform/files/FileDescriptor.h"

#include <unistd.h>

namespace platform::files {

// Keeps one owner per descriptor: assignment closes the old one before taking the other's, and
// closing empties the object first, so a second close does nothing.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    close();
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int FileDescriptor::close() {
    if (fd_ < 0) {
        return 0;
    }
    return ::close(release());
}

} // namespace platform::files
