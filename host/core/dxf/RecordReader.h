// Reads the groups of one DXF record (entity, table entry, object) for the parsers built on it.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/Handle.h"
#include "host/core/dxf/Diagnostic.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/ReadContext.h"
#include "host/core/dxf/TagScanner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// The groups a typed record keeps besides its fields: application groups (102 "{...}" to
// "102 }"), subclass markers (100), extended data (from the first 1001 to the end of the
// record) and every group the parser did not interpret. They are kept in file order; the
// writer puts each back under the subclass marker it followed (see README.md). A record whose
// kept groups would be only the standard markers keeps none.
//
// next() hands the parser only the groups it may interpret: it keeps application groups,
// markers and extended data itself, skips 999 comments, and reads the record's handle (5) and
// owner (the first 330 outside an application group). At the record's end it pushes the next
// 0 group back and returns false.
//
// The value parsers fail the scanner with a message naming the line, the value and the group
// code, so that a parser only checks scanner().failed() once at the end.
class RecordReader {
public:
    RecordReader(TagScanner& scanner, const ReadContext& context, Warnings& warnings);

    // Starts a record whose 0 group was just read. handleCode is 5, or 105 for DIMSTYLE.
    void begin(const Tag& start, int handleCode = 5);
    bool next(Tag& tag);

    // Keeps a group the parser does not interpret.
    void keep(const Tag& tag);
    // Takes the kept groups (null when there are none worth keeping) and clears them.
    std::shared_ptr<db::TagList> takeKept();
    std::unique_ptr<db::TagList> takeKeptUnique();

    // Inline: the vertex loops read millions of reals.
    double real(const Tag& tag) {
        double value = 0.0;
        return readReal(tag.value, value) ? value : notAReal(tag);
    }
    std::int64_t integer(const Tag& tag);
    int int32(const Tag& tag);
    std::u16string text(const Tag& tag);
    std::u16string text(std::string_view bytes, std::size_t line);

    // Fails the read at the tag's value line.
    void fail(const Tag& tag, std::u16string_view message);
    void warn(std::size_t line, std::u16string message) { warnings_.add(line, std::move(message)); }
    bool failed() const { return scanner_.failed(); }
    // Outside application groups and extended data: a group read from the scanner directly is
    // the record's own.
    bool plain() const { return !inAppGroup_ && !inXdata_; }

    AcDbHandle handle() const { return handle_; }
    AcDbHandle owner() const { return owner_; }
    // The record's 0 group: its name, line and offset in the scanned text.
    std::string_view name() const { return name_; }
    std::size_t startLine() const { return startLine_; }
    std::size_t startOffset() const { return startOffset_; }
    // Bytes of the file after the group last read: the most a count in the file may reserve
    // for.
    std::size_t bytesLeft() const { return scanner_.restOfSource(); }

    TagScanner& scanner() { return scanner_; }
    const ReadContext& context() const { return context_; }
    Warnings& warnings() { return warnings_; }

private:
    // Fails the read for a value that is no real; 0.
    double notAReal(const Tag& tag);
    void keepDecoded(const Tag& tag);
    void closeAppGroup();

    TagScanner& scanner_;
    const ReadContext& context_;
    Warnings& warnings_;
    std::vector<db::DxfTag> kept_;
    bool keptAnythingButMarkers_ = false;
    int handleCode_ = 5;
    bool inAppGroup_ = false;
    bool inXdata_ = false;
    bool ownerSeen_ = false;
    AcDbHandle handle_;
    AcDbHandle owner_;
    std::string_view name_;
    std::size_t startLine_ = 0;
    std::size_t startOffset_ = 0;
    std::size_t replaced_ = 0;
};

// A short printable form of a value for messages (ASCII, at most 40 characters).
std::u16string quoted(std::string_view value);

} // namespace dxf
