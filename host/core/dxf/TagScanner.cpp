// The group scanner: memchr over lines, std::from_chars for the codes.
#include "host/core/dxf/TagScanner.h"

#include <charconv>
#include <cstring>

namespace dxf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// DXF's group codes run from -5 (in-memory chains) to 1071 (extended data).
constexpr int kMinCode = -5;
constexpr int kMaxCode = 1071;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

TagScanner::TagScanner(std::string_view text, std::size_t firstLine)
    : text_(text), line_(firstLine) {
    if (firstLine == 1 && text_.starts_with(kByteOrderMark)) {
        position_ = kByteOrderMark.size();
    }
}

bool TagScanner::readLine(std::string_view& line) {
    if (position_ >= text_.size()) {
        return false;
    }
    const char* start = text_.data() + position_;
    const std::size_t rest = text_.size() - position_;
    // Look no further than the cap: an overlong line is refused without scanning all of it.
    const std::size_t window = rest < kMaxLineBytes + 2 ? rest : kMaxLineBytes + 2;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', window));
    std::size_t length = newline != nullptr ? static_cast<std::size_t>(newline - start) : window;
    if (newline == nullptr && window < rest) {
        fail(line_, u"line longer than " + number(kMaxLineBytes) + u" bytes");
        return false;
    }
    position_ += newline != nullptr ? length + 1 : length;
    if (length > 0 && start[length - 1] == '\r') {
        --length;
    }
    if (length > kMaxLineBytes) {
        fail(line_, u"line longer than " + number(kMaxLineBytes) + u" bytes");
        return false;
    }
    line = std::string_view(start, length);
    ++line_;
    return true;
}

bool TagScanner::next(Tag& tag) {
    if (failed_) {
        return false;
    }
    if (pending_) {
        pending_ = false;
        tag = pendingTag_;
        return true;
    }
    const std::size_t codeLine = line_;
    lastOffset_ = position_;
    std::string_view codeText;
    if (!readLine(codeText)) {
        return false;
    }
    const std::string_view digits = trimBlanks(codeText);
    int code = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        fail(codeLine, u"group code is not a number");
        return false;
    }
    if (code < kMinCode || code > kMaxCode) {
        fail(codeLine, u"group code " + ascii(digits) + u" is out of range");
        return false;
    }
    std::string_view value;
    if (!readLine(value)) {
        fail(codeLine, u"file ends after a group code without its value (truncated)");
        return false;
    }
    tag = Tag{code, value, codeLine};
    return true;
}

TagScanner::TagScanner(std::string_view text, std::size_t begin, std::size_t firstLine)
    : text_(text), position_(begin), line_(firstLine) {
    if (begin == 0 && text_.starts_with(kByteOrderMark)) {
        position_ = kByteOrderMark.size();
    }
}

void TagScanner::seek(std::size_t offset, std::size_t line) {
    pending_ = false;
    position_ = offset;
    line_ = line;
}

void TagScanner::pushBack(const Tag& tag) {
    pending_ = true;
    pendingTag_ = tag;
    pendingOffset_ = lastOffset_;
}

void TagScanner::fail(std::size_t line, std::u16string message) {
    if (failed_) {
        return;
    }
    failed_ = true;
    error_ = Diagnostic{line, std::move(message)};
}

} // namespace dxf
