// Splits ASCII DXF text into groups (a code line and a value line) without copying.
#pragma once

#include "host/core/dxf/Diagnostic.h"

#include <algorithm>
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

// Brings more of a source's bytes into a scanner's text when the scanner reaches its end.
class TextFeed {
public:
    enum class Extended {
        grown, // text holds more bytes after the same start
        ended, // the source has no more bytes (it may be shorter than it was when opened)
        full,  // more bytes exist, but not without moving the text (see TagScanner::starved)
    };
    // Makes text (which begins at the feed's first byte) reach past offset `from` by as much as
    // the feed holds, at least a longest line when the source has it.
    virtual Extended extend(std::string_view& text, std::size_t from) = 0;

protected:
    ~TextFeed() = default;
};

// Reads groups one by one. The first failure (a code that is not a number, a line longer than
// kMaxLineBytes, a code without its value line at the end of the text) stops the scanner: every
// later next() returns false and error() names the line. Parsers built on the scanner report
// their own failures through fail(), so that one error, the first, describes a chunk of text.
//
// A UTF-8 byte-order mark at the very start is skipped. Nothing is allocated.
//
// The text may be part of a longer source (setSource): when the scanner reaches the end of its
// text inside the source, the feed brings more. A feed that cannot do so in place leaves the
// scanner starved: next() returns false without a failure, and the caller reads the record
// again from a text that holds more (the views it was given stay valid until then).
class TagScanner {
public:
    // DXF strings are at most a few thousand bytes; longer lines are taken as damage.
    static constexpr std::size_t kMaxLineBytes = 65536;
    // The quick way reads a code line of at most this many bytes (its line end included) ...
    static constexpr std::size_t kQuickCodeBytes = 12;
    // ... when at least this many bytes are left in the text.
    static constexpr std::size_t kQuickBytes = 32;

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

    // The text is the start of a source of sourceEnd bytes (in the text's offsets), which feed
    // (if any) brings in as the scanner needs them.
    void setSource(std::size_t sourceEnd, TextFeed* feed) {
        sourceEnd_ = sourceEnd;
        feed_ = feed;
    }
    // The scanner needed bytes that its feed could not bring in place.
    bool starved() const { return starved_; }
    // Bytes of the source from offset() on: what is left of the file.
    std::size_t restOfSource() const { return sourceEnd_ - std::min(sourceEnd_, offset()); }

    // Stops the scanner with this error, unless it has failed already.
    void fail(std::size_t line, std::u16string message);
    bool failed() const { return failed_; }
    const Diagnostic& error() const { return error_; }

    // The byte offset in text of the first group not yet read (a pushed-back group counts as
    // not read).
    std::size_t offset() const { return pending_ ? pendingOffset_ : position_; }
    // The number of the line at offset().
    std::size_t line() const { return pending_ ? pendingTag_.line : line_; }
    bool atEnd() const { return !pending_ && position_ >= text_.size() && position_ >= sourceEnd_; }
    std::string_view text() const { return text_; }

private:
    // The next line without its end; false at the end of the source, for an overlong line, or
    // when starved.
    bool readLine(std::string_view& line);
    // The next group when it has the common form and lies well inside the text; false to take
    // the general way (nothing read then).
    bool quickNext(Tag& tag);
    // The offset of the first LF at or after from within a longest line, else kNoLineEnd.
    std::size_t lineEnd(std::size_t from) const;
    static constexpr std::size_t kNoLineEnd = static_cast<std::size_t>(-1);
    // More of the source after the text's end; false when there is none (then the text is the
    // whole source) or the scanner is starved.
    bool bringMore();

    std::string_view text_;
    std::size_t sourceEnd_;
    TextFeed* feed_ = nullptr;
    bool starved_ = false;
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
