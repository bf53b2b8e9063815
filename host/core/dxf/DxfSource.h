// The bytes of one drawing as the reader takes them: a file read piece by piece, or bytes that
// are already in memory.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace dxf {

// A file is read with pread(2) into memory the reader owns, never mapped: a file that another
// program cuts short while it is read only ends early (the reader reports it truncated), where
// a mapping would kill the process with SIGBUS.
class DxfSource {
public:
    // Bytes in memory, which must outlive the source.
    explicit DxfSource(std::string_view bytes) : memory_(bytes.data()), size_(bytes.size()) {}
    DxfSource() = default;
    DxfSource(const DxfSource&) = delete;
    DxfSource& operator=(const DxfSource&) = delete;

    // Opens a regular file (a FIFO or a device is refused without waiting on it); false with
    // the reason in why.
    bool open(const std::filesystem::path& path, std::string& why);

    // The size when it was opened.
    std::size_t size() const { return size_; }
    // The bytes, for a source in memory; null for a file.
    const char* memory() const { return memory_; }

    // Copies up to length bytes from offset on into buffer and returns how many: fewer at the
    // end of the file, none after it (also when the file became shorter since it was opened),
    // none on a read error, which readError() then tells. Several threads may read at once.
    std::size_t read(std::size_t offset, char* buffer, std::size_t length) const;
    std::optional<std::string> readError() const;
    // Records a failure to hold the bytes read (the first one is kept).
    void fail(std::string why) const;

private:
    platform::files::FileDescriptor fd_;
    const char* memory_ = nullptr;
    std::size_t size_ = 0;
    mutable std::mutex errorMutex_;
    mutable std::optional<std::string> readError_;
};

} // namespace dxf
