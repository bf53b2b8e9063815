// The group scanner: memchr over lines, group codes read digit by digit.
#include "host/core/dxf/TagScanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace dxf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// DXF's group codes run from -5 (in-memory chains) to 1071 (extended data).
constexpr int kMinCode = -5;
constexpr int kMaxCode = 1071;

// A group code: blanks, an optional '-', one to four digits, blanks; within DXF's range. Read
// digit by digit: a code is four characters at most, and this runs twice per group.
bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

std::optional<int> groupCode(std::string_view line) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    const bool negative = i < n && line[i] == '-';
    i += negative ? 1 : 0;
    int value = 0;
    std::size_t digits = 0;
    while (i < n && line[i] >= '0' && line[i] <= '9' && digits < 5) {
        value = value * 10 + (line[i] - '0');
        ++i;
        ++digits;
    }
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
        ++i;
    }
    if (digits == 0 || digits > 4 || i != n) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < kMinCode || value > kMaxCode) {
        return std::nullopt;
    }
    return value;
}

} // namespace

TagScanner::TagScanner(std::string_view text, std::size_t firstLine)
    : text_(text), sourceEnd_(text.size()), line_(firstLine) {
    if (firstLine == 1 && text_.starts_with(kByteOrderMark)) {
        position_ = kByteOrderMark.size();
    }
}

bool TagScanner::bringMore() {
    if (starved_ || text_.size() >= sourceEnd_) {
        return false;
    }
    if (feed_ == nullptr) {
        starved_ = true;
        return false;
    }
    const std::size_t before = text_.size();
    switch (feed_->extend(text_, position_)) {
    case TextFeed::Extended::grown:
        if (text_.size() > before) {
            return true;
        }
        [[fallthrough]];
    case TextFeed::Extended::ended:
        // The source ends here, whatever its size was said to be (a file cut short meanwhile).
        sourceEnd_ = text_.size();
        return false;
    case TextFeed::Extended::full:
        starved_ = true;
        return false;
    }
    return false;
}

bool TagScanner::readLine(std::string_view& line) {
    if (position_ >= text_.size() && !bringMore()) {
        return false;
    }
    const std::size_t lineStart = position_;
    // Bytes of the line already searched for its end, before more of the source came in.
    std::size_t searched = 0;
    std::size_t length = 0;
    for (;;) {
        const char* start = text_.data() + lineStart;
        const std::size_t rest = text_.size() - lineStart;
        // Look no further than the cap: an overlong line is refused without scanning all of it.
        const std::size_t window = rest < kMaxLineBytes + 2 ? rest : kMaxLineBytes + 2;
        const char* newline =
            static_cast<const char*>(std::memchr(start + searched, '\n', window - searched));
        if (newline != nullptr) {
            length = static_cast<std::size_t>(newline - start);
            position_ = lineStart + length + 1;
            break;
        }
        if (window < rest) {
            fail(line_, u"line longer than " + number(kMaxLineBytes) + u" bytes");
            return false;
        }
        searched = window;
        if (bringMore()) {
            continue;
        }
        if (starved_) {
            return false;
        }
        // The last line of the source, without a line end.
        length = rest;
        position_ = text_.size();
        break;
    }
    const char* start = text_.data() + lineStart;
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

[[gnu::always_inline]] inline std::size_t TagScanner::lineEnd(std::size_t from) const {
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    const std::size_t limit = std::min(size, from + kMaxLineBytes + 1);
    std::size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        // Most values are a few bytes long: eight at a time, without a call.
        for (int words = 0; words < 4 && limit - at >= 8; ++words, at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text + at, 8);
            const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0A;
            const std::uint64_t found = (x - 0x0101010101010101) & ~x & 0x8080808080808080;
            if (found != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
            }
        }
    }
    const void* newline = std::memchr(text + at, '\n', limit - at);
    return newline == nullptr ? kNoLineEnd
                              : static_cast<std::size_t>(static_cast<const char*>(newline) - text);
}

[[gnu::always_inline]] inline bool TagScanner::quickNext(Tag& tag) {
    // A code line as writers give it: blanks, one to four digits, an optional CR, LF; and a value
    // line whose end is in the text. Anything else takes the general way.
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t i = position_;
    if (i >= size || size - i < kQuickBytes) {
        return false;
    }
    int code = 0;
    if (text[i + 3] == '\n' && isDigit(text[i + 2])) {
        // The commonest form of all: right-aligned in three columns (" 10", "  8", "100").
        const char tens = text[i + 1];
        const char hundreds = text[i];
        code = text[i + 2] - '0';
        if (isDigit(tens)) {
            code += 10 * (tens - '0');
            if (isDigit(hundreds)) {
                code += 100 * (hundreds - '0');
            } else if (hundreds != ' ') {
                return false;
            }
        } else if (tens != ' ' || hundreds != ' ') {
            return false;
        }
        i += 3;
    } else {
        const std::size_t codeEnd = i + kQuickCodeBytes;
        while (i < codeEnd && text[i] == ' ') {
            ++i;
        }
        const std::size_t firstDigit = i;
        // Five digits at most: a sixth could not make a code anyway, and the sum stays an int.
        while (i < codeEnd && isDigit(text[i]) && i - firstDigit < 5) {
            code = code * 10 + (text[i] - '0');
            ++i;
        }
        const std::size_t digits = i - firstDigit;
        i += i < codeEnd && text[i] == '\r' ? 1 : 0;
        if (digits == 0 || digits > 4 || i >= codeEnd || text[i] != '\n' || code > kMaxCode) {
            return false;
        }
    }
    const std::size_t valueStart = i + 1;
    const std::size_t end = lineEnd(valueStart);
    if (end == kNoLineEnd) {
        return false;
    }
    std::size_t length = end - valueStart;
    const char* start = text + valueStart;
    length -= length > 0 && start[length - 1] == '\r' ? 1 : 0;
    tag = Tag{code, std::string_view(start, length), line_};
    lastOffset_ = position_;
    position_ = end + 1;
    line_ += 2;
    return true;
}

bool TagScanner::next(Tag& tag) {
    if (failed_ || starved_) {
        return false;
    }
    if (pending_) {
        pending_ = false;
        tag = pendingTag_;
        return true;
    }
    if (quickNext(tag)) {
        return true;
    }
    const std::size_t codeLine = line_;
    lastOffset_ = position_;
    std::string_view codeText;
    if (!readLine(codeText)) {
        return false;
    }
    const std::optional<int> code = groupCode(codeText);
    if (!code) {
        const std::string_view digits = trimBlanks(codeText);
        const bool isNumber =
            !digits.empty() && digits.find_first_not_of("-0123456789") == std::string_view::npos;
        fail(codeLine, isNumber ? u"group code " + ascii(digits.substr(0, 20)) + u" is out of range"
                                : std::u16string(u"group code is not a number"));
        return false;
    }
    std::string_view value;
    if (!readLine(value)) {
        if (!starved_) {
            fail(codeLine, u"file ends after a group code without its value (truncated)");
        }
        return false;
    }
    tag = Tag{*code, value, codeLine};
    return true;
}

TagScanner::TagScanner(std::string_view text, std::size_t begin, std::size_t firstLine)
    : text_(text), sourceEnd_(text.size()), position_(begin), line_(firstLine) {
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
