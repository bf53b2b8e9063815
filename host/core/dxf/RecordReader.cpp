// The group loop shared by every record parser: handles, owners, kept groups, value parsing.
#include "host/core/dxf/RecordReader.h"

#include "host/core/dxf/Numbers.h"

#include <limits>

namespace dxf {

// Walks the groups of one record for the parsers and sorts out what all records share. After
// begin(), next() is called until it returns false: it takes the handle and the owner itself,
// stores subclass markers, application groups and extended data in kept_, and hands back only the
// remaining groups. takeKept() or takeKeptUnique() then moves the stored groups out. Values that
// do not parse are reported through the scanner with the line and group code, while repairable
// faults become warnings.
std::u16string quoted(std::string_view value) {
    constexpr std::size_t kMax = 40;
    std::u16string out = u"\"";
    for (std::size_t i = 0; i < value.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char16_t>(c) : u'?';
    }
    if (value.size() > kMax) {
        out += u"...";
    }
    return out + u"\"";
}

RecordReader::RecordReader(TagScanner& scanner, const ReadContext& context, Warnings& warnings)
    : scanner_(scanner), context_(context), warnings_(warnings) {}

// Clears everything that belongs to one record. Call it before another tag is read, as
// startOffset_ comes from the scanner's last tag. replaced_ is not reset: it counts over all
// records.
void RecordReader::begin(const Tag& start, int handleCode) {
    kept_.clear();
    keptAnythingButMarkers_ = false;
    handleCode_ = handleCode;
    inAppGroup_ = false;
    inXdata_ = false;
    ownerSeen_ = false;
    handle_ = AcDbHandle();
    owner_ = AcDbHandle();
    name_ = trimBlanks(start.value);
    startLine_ = start.line;
    startOffset_ = scanner_.lastTagOffset();
}

void RecordReader::closeAppGroup() {
    if (inAppGroup_) {
        // An application group left open would swallow what follows it when read back.
        kept_.push_back({102, u"}"});
        inAppGroup_ = false;
    }
}

bool RecordReader::next(Tag& tag) {
    while (scanner_.next(tag)) {
        // Code 0 starts the next record, so the tag goes back to the scanner for whoever reads
        // that record.
        if (tag.code == 0) {
            scanner_.pushBack(tag);
            closeAppGroup();
            return false;
        }
        if (tag.code == 999) {
            continue;
        }
        // Tested before the codes below: once extended data has begun, even a 102 or 330 is kept
        // as it stands and does not open a group or set the owner.
        if (inXdata_ || tag.code >= 1000) {
            closeAppGroup();
            // Extended data runs from its first application name (1001) to the record's end;
            // a stray group above 999 before it is kept where it stands.
            inXdata_ = inXdata_ || tag.code == 1001;
            keep(tag);
            continue;
        }
        if (tag.code == 102) {
            const std::string_view v = trimBlanks(tag.value);
            inAppGroup_ = v.starts_with("{");
            keep(tag);
            continue;
        }
        // Must come before the handle and owner tests: a 330 inside {ACAD_REACTORS names a
        // reactor, not the owner.
        if (inAppGroup_) {
            keep(tag);
            continue;
        }
        if (tag.code == 100) {
            // Stored without keep(), so markers alone do not set keptAnythingButMarkers_ and such
            // a record has nothing to take.
            kept_.push_back({100, text(tag)});
            continue;
        }
        // Only the first usable handle is taken. After a bad or zero one handle_ is still null, so
        // a later group of the same code is tried too; once it is set, a repeated code goes to the
        // parser.
        if (tag.code == handleCode_ && handle_.isNull()) {
            const std::optional<AcDbHandle> h = parseHandle(tag.value);
            if (h && !h->isNull()) {
                handle_ = *h;
            } else {
                warn(tag.line + 1,
                     u"handle " + quoted(tag.value) + u" is not a handle: a new one is given");
            }
            continue;
        }
        if (tag.code == 330 && !ownerSeen_) {
            // Set even when the value is no handle: the first 330 is the owner's in any case, and
            // a second one goes to the parser.
            ownerSeen_ = true;
            owner_ = parseHandle(tag.value).value_or(AcDbHandle());
            continue;
        }
        return true;
    }
    closeAppGroup();
    return false;
}

void RecordReader::keep(const Tag& tag) {
    keptAnythingButMarkers_ = true;
    keepDecoded(tag);
}

// Numbers are parsed only as a check; what is stored is their own text, so "1.50" stays "1.50" and
// is not rounded or reprinted. A number that fails the check is reported and not stored.
void RecordReader::keepDecoded(const Tag& tag) {
    switch (valueKindOf(tag.code)) {
    case ValueKind::real:
        if (!parseReal(tag.value)) {
            fail(tag, u"is not a number");
            return;
        }
        kept_.push_back({tag.code, numberText(tag.value)});
        return;
    case ValueKind::integer:
        if (!parseInteger(tag.value)) {
            fail(tag, u"is not an integer");
            return;
        }
        kept_.push_back({tag.code, numberText(tag.value)});
        return;
    case ValueKind::handle:
        kept_.push_back({tag.code, numberText(tag.value)});
        return;
    case ValueKind::text:
        kept_.push_back({tag.code, text(tag)});
        return;
    }
}

std::shared_ptr<db::TagList> RecordReader::takeKept() {
    std::unique_ptr<db::TagList> kept = takeKeptUnique();
    return kept ? std::shared_ptr<db::TagList>(std::move(kept)) : nullptr;
}

// Null when the record held nothing but subclass markers, which are then discarded. Otherwise the
// list moves out, so a second call for the same record gives null.
std::unique_ptr<db::TagList> RecordReader::takeKeptUnique() {
    if (!keptAnythingButMarkers_) {
        kept_.clear();
        return nullptr;
    }
    auto list = std::make_unique<db::TagList>();
    list->tags = std::move(kept_);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    kept_.clear();
    keptAnythingButMarkers_ = false;
    return list;
}

double RecordReader::notAReal(const Tag& tag) {
    fail(tag, u"is not a number");
    return 0.0;
}

std::int64_t RecordReader::integer(const Tag& tag) {
    const std::optional<std::int64_t> value = parseInteger(tag.value);
    if (!value) {
        fail(tag, u"is not an integer");
        return 0;
    }
    return *value;
}

int RecordReader::int32(const Tag& tag) {
    const std::int64_t value = integer(tag);
    // integer() gives 0 after a failure, which is in range, so one bad value is not reported
    // twice. 2147483648 parses there but fails here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        fail(tag, u"is out of range");
        return 0;
    }
    return static_cast<int>(value);
}

std::u16string RecordReader::text(const Tag& tag) {
    // The value stands on the line after its group code, hence the + 1.
    return text(tag.value, tag.line + 1);
}

std::u16string RecordReader::text(std::string_view bytes, std::size_t line) {
    platform::Converted<std::u16string> decoded = context_.codec.decode(bytes);
    if (decoded.replaced > 0) {
        // Only the first faulty text gives a warning; later ones just add to the count.
        if (replaced_ == 0) {
            warn(line, u"text that does not decode in the drawing's code page: shown as U+FFFD");
        }
        replaced_ += decoded.replaced;
    }
    return std::move(decoded.text);
}

void RecordReader::fail(const Tag& tag, std::u16string_view message) {
    scanner_.fail(tag.line + 1,
                  quoted(tag.value) + u" " + std::u16string(message) + u" (group code " +
                      number(static_cast<std::size_t>(tag.code < 0 ? 0 : tag.code)) + u")");
}

} // namespace dxf
