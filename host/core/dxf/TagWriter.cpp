// Group formatting with std::to_chars.
#include "host/core/dxf/TagWriter.h"

#include "host/core/dxf/TagScanner.h"

#include <charconv>

namespace dxf {
namespace {

// Turns values into DXF groups, a code line followed by a value line, and gathers them in a
// buffer. The typed methods format their value and hand it to raw(), which completes the group and
// then spills the buffer once it holds 1048576 bytes. What stays below that size reaches the file
// only through a flush() by the caller, and a failed write is remembered in failed_.
constexpr std::size_t kSpillBytes = std::size_t{1} << 20;

} // namespace

// Pads short codes on the left: 0 gets two blanks, 10 gets one, 1071 none. TagScanner::quickNext()
// has its shortest path for this three-column form.
void TagWriter::code(int code) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
    const std::size_t length = static_cast<std::size_t>(end - digits);
    if (length < 3) {
        buffer_.append(3 - length, ' ');
    }
    buffer_.append(digits, length);
    buffer_ += '\n';
}

// The value goes out as given, so it must hold no line feed: one would shift the pairing of code
// and value lines from there on.
void TagWriter::raw(int code, std::string_view value) {
    this->code(code);
    buffer_ += value;
    buffer_ += '\n';
    spillIfFull();
}

void TagWriter::text(int code, std::u16string_view value) {
    std::string bytes = codec_.encode(value);
    if (bytes.size() > TagScanner::kMaxLineBytes) {
        // The longest prefix whose encoding fits the line, cut between characters: the empty
        // prefix fits, the whole text does not.
        const auto cut = [&](std::size_t n) {
            return n > 0 && n < value.size() && value[n] >= 0xDC00 && value[n] <= 0xDFFF ? n - 1
                                                                                         : n;
        };
        std::size_t fits = 0;
        std::size_t tooLong = value.size();
        // Bisects on UTF-16 units, since the byte length does not follow from the unit count: a
        // unit may take one byte or a seven-byte escape. With escapes alone, 9362 units fit,
        // making 65534 bytes.
        while (tooLong - fits > 1) {
            const std::size_t mid = fits + (tooLong - fits) / 2;
            if (codec_.encode(value.substr(0, cut(mid))).size() <= TagScanner::kMaxLineBytes) {
                fits = mid;
            } else {
                tooLong = mid;
            }
        }
        bytes = codec_.encode(value.substr(0, cut(fits)));
        ++truncated_;
    }
    raw(code, bytes);
}

void TagWriter::real(int code, double value) {
    char digits[32];
    // -0 reads back as 0 everywhere; writing it would only be noise.
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, value == 0.0 ? 0.0 : value);
    raw(code, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TagWriter::integer(int code, std::int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    raw(code, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TagWriter::handle(int code, AcDbHandle value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.value(), 16);
    // std::to_chars gives lower-case hex digits; 2af goes out as 2AF.
    for (char* c = digits; c < end; ++c) {
        if (*c >= 'a' && *c <= 'f') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    raw(code, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TagWriter::point(int base, const AcGePoint3d& p) {
    real(base, p.x);
    real(base + 10, p.y);
    real(base + 20, p.z);
}

void TagWriter::point2(int base, double x, double y) {
    real(base, x);
    real(base + 10, y);
}

void TagWriter::spillIfFull() {
    if (file_ != nullptr && buffer_.size() >= kSpillBytes) {
        flush();
    }
}

bool TagWriter::flush() {
    // Without a file the bytes stay in the buffer and this succeeds. After a failed write nothing
    // more is sent, so no later bytes follow a gap.
    if (file_ == nullptr || failed_) {
        return !failed_;
    }
    if (!file_->write(buffer_)) {
        failed_ = true;
        return false;
    }
    buffer_.clear();
    return true;
}

} // namespace dxf
