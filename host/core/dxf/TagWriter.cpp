// Group formatting with std::to_chars.
#include "host/core/dxf/TagWriter.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace dxf {
namespace {

constexpr std::size_t kSpillBytes = std::size_t{1} << 20;

} // namespace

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

void TagWriter::raw(int code, std::string_view value) {
    this->code(code);
    buffer_ += value;
    buffer_ += '\n';
    spillIfFull();
}

void TagWriter::text(int code, std::u16string_view value) {
    raw(code, codec_.encode(value));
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
    if (fd_ >= 0 && buffer_.size() >= kSpillBytes) {
        flush();
    }
}

bool TagWriter::flush() {
    if (fd_ < 0 || failed_) {
        return !failed_;
    }
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

} // namespace dxf
