// A file's bytes mapped read-only into memory for one pass of the reader.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace dxf {

// Maps the whole file (an empty file gives empty bytes); unmapped when destroyed. The pages
// are read on demand and belong to the page cache, so a mapping costs no heap: the reader
// keeps only what it parses out of it.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // false when the file cannot be opened or mapped; reason() says why (the C library's text).
    bool open(const std::filesystem::path& path);
    std::string_view bytes() const { return {data_, size_}; }
    const std::string& reason() const { return reason_; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string reason_;
};

} // namespace dxf
