// The text a scanner reads out of a DxfSource: the whole source for the sections whose views
// the reader keeps, or a window for one chunk of the entities.
#pragma once

#include "host/core/dxf/DxfSource.h"
#include "host/core/dxf/TagScanner.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace dxf {

// The source's whole address range, reserved once and filled as the scanner reaches it; bytes
// never move, so views into it stay valid for the whole read (header values, record names).
// Only what the scanner reads takes memory: the entities, which are read in windows of their
// own and skipped here by a seek, take none. A source in memory is its own text.
class SourceText final : public TextFeed {
public:
    explicit SourceText(const DxfSource& source);
    ~SourceText();
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;

    // The text read so far, from the source's first byte; the first piece is read at once.
    std::string_view text() const;
    // The feed a scanner of text() needs; null for a source in memory.
    TextFeed* feed() { return source_.memory() != nullptr ? nullptr : this; }
    Extended extend(std::string_view& text, std::size_t from) override;

private:
    const DxfSource& source_;
    char* base_ = nullptr;
    std::size_t loadedEnd_ = 0;
    bool ended_ = false;
};

// A buffer holding the bytes of a source from base() on, filled in place as a scanner needs
// them. When it is full the scanner starves; the chunk's reader then moves the window to the
// start of the record it was reading and reads that record again. A source in memory is its
// own window, which never starves.
class SourceWindow final : public TextFeed {
public:
    SourceWindow(const DxfSource& source, std::size_t capacity);
    ~SourceWindow();
    SourceWindow(const SourceWindow&) = delete;
    SourceWindow& operator=(const SourceWindow&) = delete;

    // Makes the window begin at the source's offset, keeping what it holds from there on and
    // reading the rest; a window that already begins there and is full doubles its size.
    void moveTo(std::size_t offset);
    // The source's offset of text()'s first byte.
    std::size_t base() const { return base_; }
    std::string_view text() const;
    // Where the source ends, in text()'s offsets.
    std::size_t sourceEnd() const;
    TextFeed* feed() { return memory_ != nullptr ? nullptr : this; }
    Extended extend(std::string_view& text, std::size_t from) override;

private:
    void fill();

    // The buffer is mapped, not allocated: it goes back to the system with the window, where
    // the heap would keep it.
    static char* map(std::size_t bytes);

    const DxfSource& source_;
    const char* memory_;
    char* buffer_ = nullptr;
    std::size_t capacity_;
    std::size_t base_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

} // namespace dxf
