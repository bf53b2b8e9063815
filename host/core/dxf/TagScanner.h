// Splits ASCII DXF text into groups (a code line and a value line) without copying.
#pragma once

#include "host/core/dxf/Diagnostic.h"

#include <cstddef>
#include <string_view>

namespace dxf {

// One group as it stands in the text: the value is a view into the scanned text, with the line
// end (LF or CR LF) removed; the code line may carry blanks on either side.
struct Tag {
    int code = 0;
    std::string_view value;
    // Line of the group code (1-based); the value is on the next line.
    std::size_t line = 0;
};

// Reads groups one by one. The first failure (a code that is not a number, a line longer than
// kMaxLineBytes, a code without its value line at the end of the text) stops the scanner: every
// later next() returns false and error() names the line. Parsers built on the scanner report
// their own failures through fail(), so that one error, the first, describes a chunk of text.
//
// A UTF-8 byte-order mark at the very start is skipped. Nothing is allocated.
class TagScanner {
public:
    // DXF strings are at most a few thousand bytes; longer lines are taken as damage.
    static constexpr std::size_t kMaxLineBytes = 65536;

    // firstLine numbers the first line of text (a chunk of a file starts at its own line).
    explicit TagScanner(std::string_view text, std::size_t firstLine = 1);
    // Scans text from offset begin on (a chunk of a file: offsets stay those of the file).
    TagScanner(std::string_view text, std::size_t begin, std::size_t firstLine);

    // The next group; false at the end of the text or after a failure.
    bool next(Tag& tag);
    // Makes next() return tag, the group it returned last, again (one group of look-ahead).
    void pushBack(const Tag& tag);
    // The offset of the code line of the group next() returned last.
    std::size_t lastTagOffset() const { return lastOffset_; }
    // Continues at offset, a line start, numbered line (after a part of the text was read
    // elsewhere).
    void seek(std::size_t offset, std::size_t line);

    // Stops the scanner with this error, unless it has failed already.
    void fail(std::size_t line, std::u16string message);
    bool failed() const { return failed_; }
    const Diagnostic& error() const { return error_; }

    // The byte offset in text of the first group not yet read (a pushed-back group counts as
    // not read).
    std::size_t offset() const { return pending_ ? pendingOffset_ : position_; }
    // The number of the line at offset().
    std::size_t line() const { return pending_ ? pendingTag_.line : line_; }
    bool atEnd() const { return !pending_ && position_ >= text_.size(); }
    std::string_view text() const { return text_; }

private:
    // The next line without its end; false at the end of the text or for an overlong line.
    bool readLine(std::string_view& line);

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t line_;
    bool failed_ = false;
    Diagnostic error_;
    bool pending_ = false;
    Tag pendingTag_;
    std::size_t pendingOffset_ = 0;
    std::size_t lastOffset_ = 0;
};

// The text without blanks (spaces, tabs) and CR on either side.
inline std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace dxf
