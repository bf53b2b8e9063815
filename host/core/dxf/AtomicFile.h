// A file replaced atomically: written beside the target, flushed, renamed over it.
#pragma once

#include <filesystem>
#include <string>

namespace dxf {

// Usage: open(), write to fd(), commit(). Until commit() succeeds the target keeps its old
// content (or stays absent); a failure at any step, or destroying the object without a
// commit, removes the temporary file. The new file takes the old one's permissions, or
// rw-r--r-- for a new file.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Creates the temporary file in the target's folder; false with error() on failure.
    bool open(const std::filesystem::path& target);
    int fd() const { return fd_; }
    // fsync, close, rename over the target, fsync of the folder.
    bool commit();
    // Removes the temporary file (after a failed write).
    void discard();
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& step);

    std::filesystem::path target_;
    std::string temporary_;
    int fd_ = -1;
    std::string error_;
};

} // namespace dxf
