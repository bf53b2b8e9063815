// A reserved address range filled on demand, and a refillable window.
#include "host/core/dxf/SourceText.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace dxf {
namespace {

// What the whole text reads at a time beyond what the scanner asked for.
constexpr std::size_t kTextStep = std::size_t{1} << 20;

} // namespace

SourceText::SourceText(const DxfSource& source) : source_(source) {
    if (source_.memory() != nullptr || source_.size() == 0) {
        return;
    }
    // Untouched pages of the reservation take no memory; MAP_NORESERVE keeps the whole range
    // from counting against the commit limit.
    void* range = ::mmap(nullptr, source_.size(), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) {
        source_.fail(std::strerror(errno));
        ended_ = true;
        return;
    }
    base_ = static_cast<char*>(range);
    std::string_view first;
    extend(first, 0);
}

SourceText::~SourceText() {
    if (base_ != nullptr) {
        ::munmap(base_, source_.size());
    }
}

std::string_view SourceText::text() const {
    if (source_.memory() != nullptr) {
        return {source_.memory(), source_.size()};
    }
    return {base_, loadedEnd_};
}

TextFeed::Extended SourceText::extend(std::string_view& text, std::size_t from) {
    if (base_ == nullptr) {
        text = this->text();
        return Extended::ended;
    }
    const std::size_t wanted = from + TagScanner::kMaxLineBytes + 2;
    if (loadedEnd_ < wanted && !ended_) {
        // A seek past what was read (over the entities) leaves a gap that is never read.
        const std::size_t start = std::max(loadedEnd_, from);
        const std::size_t end = std::min(source_.size(), std::max(wanted, start + kTextStep));
        const std::size_t got = source_.read(start, base_ + start, end - start);
        loadedEnd_ = start + got;
        ended_ = got < end - start;
    }
    const bool grew = loadedEnd_ > text.size();
    text = this->text();
    return grew ? Extended::grown : Extended::ended;
}

char* SourceWindow::map(std::size_t bytes) {
    void* range =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return range == MAP_FAILED ? nullptr : static_cast<char*>(range);
}

SourceWindow::SourceWindow(const DxfSource& source, std::size_t capacity)
    : source_(source), memory_(source.memory()), capacity_(capacity) {
    if (memory_ == nullptr) {
        buffer_ = map(capacity_);
        if (buffer_ == nullptr) {
            source_.fail(std::strerror(ENOMEM));
            capacity_ = 0;
            ended_ = true;
        }
    }
}

SourceWindow::~SourceWindow() {
    if (buffer_ != nullptr) {
        ::munmap(buffer_, capacity_);
    }
}

std::string_view SourceWindow::text() const {
    if (memory_ != nullptr) {
        return {memory_, source_.size()};
    }
    return {buffer_, filled_};
}

std::size_t SourceWindow::sourceEnd() const {
    if (memory_ != nullptr || ended_) {
        return text().size();
    }
    return source_.size() - base_;
}

void SourceWindow::fill() {
    if (ended_ || filled_ == capacity_) {
        return;
    }
    const std::size_t want = capacity_ - filled_;
    const std::size_t got = source_.read(base_ + filled_, buffer_ + filled_, want);
    filled_ += got;
    ended_ = got < want;
}

void SourceWindow::moveTo(std::size_t offset) {
    if (memory_ != nullptr) {
        return;
    }
    if (offset == base_ && filled_ == capacity_) {
        // One record longer than the window: room for it.
        char* larger = map(capacity_ * 2);
        if (larger == nullptr) {
            // The record is read as if the file ended here: it fails as cut short would.
            source_.fail(std::strerror(ENOMEM));
            ended_ = true;
            return;
        }
        std::memcpy(larger, buffer_, filled_);
        ::munmap(buffer_, capacity_);
        buffer_ = larger;
        capacity_ *= 2;
    } else if (offset >= base_ && offset < base_ + filled_) {
        const std::size_t kept = base_ + filled_ - offset;
        std::memmove(buffer_, buffer_ + (offset - base_), kept);
        filled_ = kept;
        base_ = offset;
    } else {
        filled_ = 0;
        base_ = offset;
        ended_ = false;
    }
    fill();
}

TextFeed::Extended SourceWindow::extend(std::string_view& text, std::size_t) {
    if (memory_ != nullptr) {
        return Extended::ended;
    }
    const std::size_t before = filled_;
    fill();
    text = this->text();
    if (filled_ > before) {
        return Extended::grown;
    }
    return ended_ ? Extended::ended : Extended::full;
}

} // namespace dxf
