// An owned file descriptor, closed when its owner goes.
#pragma once

namespace platform::files {

// -1 when empty.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Gives up ownership: the caller closes the descriptor.
    int release();
    // Closes now; the result of close(2) (0 when there was nothing to close).
    int close();

private:
    int fd_ = -1;
};

} // namespace platform::files
