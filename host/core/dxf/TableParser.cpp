// Table records: layers, linetypes, text styles and block records typed; the others kept.
#include "host/core/dxf/TableParser.h"

#include "host/core/db/BlockTable.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/dxf/EntityParser.h"
#include "host/core/dxf/Numbers.h"
#include "platform/codepage/AsciiCase.h"

#include <numbers>

namespace dxf {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Compares a 0 group's value without its surrounding blanks. The case must match: "endtab" does
// not end a table.
bool isNamed(const Tag& tag, std::string_view name) {
    return tag.code == 0 && trimBlanks(tag.value) == name;
}

// These records cannot stand inside a table, so meeting one means that the table's ENDTAB is
// absent.
bool isSectionEnd(const Tag& tag) {
    return isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF");
}

// Gathers the values first and applies them after the loop, because the colour comes from two
// groups (62 and 420) and one flags value feeds several properties. Null when a setter refuses a
// value; parseTable then drops the layer with a warning. The linetype is left in staged as a name.
std::unique_ptr<AcDbObject> layerRecord(RecordReader& reader, StagedRecord& staged) {
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    std::u16string name;
    int flags = 0;
    std::optional<int> color;
    std::optional<std::int32_t> trueColor;
    bool ok = true;
    Tag tag;
    while (reader.next(tag)) {
        switch (tag.code) {
        case 2:
            // The value of a DXF group stands on the line after its code, hence the line + 1.
            name = reader.text(trimBlanks(tag.value), tag.line + 1);
            break;
        case 70:
            flags = reader.int32(tag);
            break;
        case 62:
            color = reader.int32(tag);
            break;
        case 420:
            // Only the low 24 bits are colour, one byte each for red, green and blue.
            trueColor = reader.int32(tag) & 0xFFFFFF;
            break;
        case 6:
            // A view into the reader's text, neither copied nor decoded here, so it is good only
            // as long as that text.
            staged.linetype = trimBlanks(tag.value);
            break;
        case 370:
            ok = ok && layer->setLineWeight(static_cast<AcDb::LineWeight>(reader.integer(tag))) ==
                           Acad::eOk;
            break;
        case 290:
            ok = ok && layer->setIsPlottable(reader.integer(tag) != 0) == Acad::eOk;
            break;
        default:
            reader.keep(tag);
        }
    }
    AcCmColor c;
    // A negative colour number is the layer's colour with the layer off; 0 and numbers above
    // 255 are no layer colour: white (7) as the CAD program shows them.
    const int index = color ? (*color < 0 ? -*color : *color) : 7;
    // For example, 62 = -3 gives index 3 with the layer off, 300 gives 7 with the layer on, and
    // -300 gives 7 with the layer off.
    c.setColorIndex(static_cast<std::uint16_t>(index >= 1 && index <= 255 ? index : 7));
    // Applied after the index, so the order of 62 and 420 in the file does not matter. Each cast
    // keeps the low byte: 0xFF8000 becomes 255, 128, 0. The sign of 62 still decides whether the
    // layer is off.
    if (trueColor) {
        c.setRGB(static_cast<std::uint8_t>(*trueColor >> 16),
                 static_cast<std::uint8_t>(*trueColor >> 8), static_cast<std::uint8_t>(*trueColor));
    }
    // Bits 1, 2 and 4 of group 70 become properties of their own and are masked out of the stored
    // flags, so that each state is held in one place. For example, 70 = 69 (64 + 4 + 1) gives a
    // frozen and locked layer with 64 left as its flags.
    ok = ok && layer->setName(name) == Acad::eOk && layer->setColor(c) == Acad::eOk &&
         layer->setIsOff(color && *color < 0) == Acad::eOk &&
         layer->setIsFrozen((flags & 1) != 0) == Acad::eOk &&
         layer->setVPDFLT((flags & 2) != 0) == Acad::eOk &&
         layer->setIsLocked((flags & 4) != 0) == Acad::eOk &&
         layer->setFlags(flags & ~(1 | 2 | 4)) == Acad::eOk;
    return ok ? std::move(layer) : nullptr;
}

// Whether the record that follows has a group code with a value other than 0: read on a copy
// of the scanner, so that nothing is consumed and a broken line fails where it stands.
bool hasNonZero(RecordReader& reader, int code) {
    // The search ends at the next 0 group, so a later record's groups cannot influence this one.
    TagScanner ahead = reader.scanner();
    Tag tag;
    while (ahead.next(tag) && tag.code != 0) {
        // A value that is no integer counts as 0 here. For 74 groups of 0, 0 and 2 the answer
        // comes at the third.
        if (tag.code == code && parseInteger(tag.value).value_or(0) != 0) {
            return true;
        }
    }
    return false;
}

// Whether the pattern is complex has to be known before the loop: a dash (49) comes ahead of its
// 74, so by the time a 74 other than 0 turned up, earlier dashes would already have gone by
// without being kept.
std::unique_ptr<AcDbObject> linetypeRecord(RecordReader& reader) {
    auto linetype = std::make_unique<AcDbLinetypeTableRecord>();
    std::u16string name;
    std::u16string description;
    int flags = 0;
    double length = 0.0;
    std::vector<double> dashes;
    // The groups of a pattern with shapes or texts (74 not 0) are kept whole and in place,
    // dashes included, so that each element stays with its dash.
    const bool complex = hasNonZero(reader, 74);
    Tag tag;
    while (reader.next(tag)) {
        switch (tag.code) {
        case 2:
            name = reader.text(trimBlanks(tag.value), tag.line + 1);
            break;
        case 70:
            flags = reader.int32(tag);
            break;
        case 3:
            description = reader.text(tag);
            break;
        case 40:
            length = reader.real(tag);
            break;
        case 72:
        case 73:
            // Both results are dropped and the groups are not kept; the number of dashes is that
            // of the 49 groups read.
            reader.integer(tag);
            break;
        case 49:
            // The typed list gets the dashes of either sort of pattern; those of a complex one are
            // therefore held twice, here and among the kept groups.
            dashes.push_back(reader.real(tag));
            if (complex) {
                reader.keep(tag);
            }
            break;
        case 74:
            if (complex) {
                reader.keep(tag);
            } else {
                reader.integer(tag);
            }
            break;
        default:
            // The elements of a complex pattern (75, 340, 46, 50, 44, 45, 9) among the rest.
            reader.keep(tag);
        }
    }
    // The pattern length is the file's own group 40, not a sum over the dashes; without that group
    // it is 0.
    const bool ok = linetype->setName(name) == Acad::eOk &&
                    linetype->setComments(description) == Acad::eOk &&
                    linetype->setPatternLength(length) == Acad::eOk &&
                    linetype->setDashes(std::move(dashes)) == Acad::eOk &&
                    linetype->setFlags(flags) == Acad::eOk;
    return ok ? std::move(linetype) : nullptr;
}

// Works in two passes: the loop sets the plain groups, then the kept groups are searched for the
// font face. It takes the reader's kept groups itself, which is why parseTable does not take them
// for a style.
std::unique_ptr<AcDbObject> styleRecord(RecordReader& reader) {
    auto style = std::make_unique<AcDbTextStyleTableRecord>();
    std::u16string name;
    std::u16string typeface;
    std::optional<std::int32_t> fontFlags;
    bool ok = true;
    bool inAcadData = false;
    Tag tag;
    // The ACAD extended data (1001 ACAD, 1000 typeface, 1071 flags) is the TrueType face; the
    // record reader keeps extended data, so it is read from the kept groups below.
    while (reader.next(tag)) {
        switch (tag.code) {
        case 2:
            name = reader.text(trimBlanks(tag.value), tag.line + 1);
            break;
        case 70:
            // Once a setter has refused, the && skips the later ones, but the loop still runs to
            // the end of the record, so the scanner is left at the next one.
            ok = ok && style->setFlags(reader.int32(tag)) == Acad::eOk;
            break;
        case 40:
            ok = ok && style->setTextSize(reader.real(tag)) == Acad::eOk;
            break;
        case 41:
            ok = ok && style->setXScale(reader.real(tag)) == Acad::eOk;
            break;
        case 50:
            // The file gives degrees and the record takes radians: 15 becomes about 0.2618.
            ok = ok && style->setObliquingAngle(reader.real(tag) * kRadiansPerDegree) == Acad::eOk;
            break;
        case 71:
            ok = ok && style->setTextGenerationFlags(reader.int32(tag)) == Acad::eOk;
            break;
        case 42:
            ok = ok && style->setPriorSize(reader.real(tag)) == Acad::eOk;
            break;
        case 3:
            ok = ok && style->setFileName(reader.text(tag)) == Acad::eOk;
            break;
        case 4:
            ok = ok && style->setBigFontFileName(reader.text(tag)) == Acad::eOk;
            break;
        default:
            reader.keep(tag);
        }
    }
    std::unique_ptr<db::TagList> kept = reader.takeKeptUnique();
    if (kept) {
        // Takes the ACAD application's face groups out of the kept extended data.
        std::vector<db::DxfTag> rest;
        for (std::size_t i = 0; i < kept->tags.size(); ++i) {
            const db::DxfTag& t = kept->tags[i];
            if (t.code == 1001) {
                // Each 1001 starts another application's data, so this switches the state on and
                // off. ACAD's own 1001 is not copied at once: if only the face groups follow it,
                // the application name goes with them.
                inAcadData = t.value == u"ACAD";
                if (inAcadData) {
                    continue;
                }
            }
            // Only the first typeface that is not empty is taken; a further 1000 stays with the
            // kept data.
            if (inAcadData && t.code == 1000 && typeface.empty()) {
                typeface = t.value;
                continue;
            }
            if (inAcadData && t.code == 1071 && !fontFlags) {
                const std::string digits(t.value.begin(), t.value.end());
                // Flags that cannot be read count as 0. They still count as found, so a later 1071
                // is not taken in their place.
                fontFlags = static_cast<std::int32_t>(parseInteger(digits).value_or(0));
                continue;
            }
            if (inAcadData) {
                // Other ACAD data stays, under its application name again.
                if (rest.empty() || rest.back().code != 1001 || rest.back().value != u"ACAD") {
                    rest.push_back({1001, u"ACAD"});
                }
            }
            rest.push_back(t);
        }
        kept->tags = std::move(rest);
    }
    // Done after the whole search because one setFont call needs both the typeface and the flags,
    // which are separate groups. Without a 1071 the flags are 0: neither bold nor italic,
    // character set 0.
    if (!typeface.empty()) {
        const FontFlags f = fontFlagsOf(fontFlags.value_or(0));
        ok = ok &&
             style->setFont(typeface, f.bold, f.italic, f.charset, f.pitchAndFamily) == Acad::eOk;
    }
    ok = ok && style->setName(name) == Acad::eOk;
    if (kept) {
        style->keptTags() = std::move(*kept);
    }
    return ok ? std::move(style) : nullptr;
}

// Only the name is typed; the other groups that the reader hands out are kept. The names of the
// model and paper space blocks are brought to one spelling before they are stored.
std::unique_ptr<AcDbObject> blockRecord(RecordReader& reader) {
    auto block = std::make_unique<AcDbBlockTableRecord>();
    std::u16string name;
    Tag tag;
    while (reader.next(tag)) {
        if (tag.code == 2) {
            name = spaceBlockName(reader.text(trimBlanks(tag.value), tag.line + 1));
        } else {
            reader.keep(tag);
        }
    }
    return block->setName(name) == Acad::eOk ? std::move(block) : nullptr;
}

// The kind decides both how the TABLE record is read and which function reads the records after
// it; a table of another name is kept as read.
enum class TableKind { layer, linetype, style, blockRecord, kept };

TableKind kindOf(std::u16string_view name) {
    if (name == u"LAYER") {
        return TableKind::layer;
    }
    if (name == u"LTYPE") {
        return TableKind::linetype;
    }
    if (name == u"STYLE") {
        return TableKind::style;
    }
    if (name == u"BLOCK_RECORD") {
        return TableKind::blockRecord;
    }
    return TableKind::kept;
}

// Gives an empty view for text that is all blanks; otherwise "  LAYER " has first 2 and last 6,
// which makes 5 characters.
std::u16string_view trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u" \t\r");
    const std::size_t last = text.find_last_not_of(u" \t\r");
    return first == std::u16string_view::npos ? std::u16string_view()
                                              : text.substr(first, last - first + 1);
}

// The TABLE record itself: its name (2) and the groups kept with it.
void readTableHeader(RecordReader& reader, const Tag& start, StagedTable& table, bool kept) {
    if (kept) {
        table.keptTable = std::make_unique<db::KeptObject>(u"TABLE");
        // The handle of the TABLE record is in group 5 even for DIMSTYLE, whose own records have
        // it in 105.
        const KeptGroups found = readAllGroups(reader, table.keptTable->keptTags().tags, 5);
        table.handle = found.handle;
        // The name without blanks, as the typed tables' names; a table without one is named "".
        for (db::DxfTag& t : table.keptTable->keptTags().tags) {
            if (t.code == 2) {
                // Trimmed in place, so the kept group and table.name agree, and parseTable's
                // comparison with DIMSTYLE works on a padded name too.
                t.value = std::u16string(trimmed(t.value));
                table.name = t.value;
                break;
            }
        }
        return;
    }
    reader.begin(start);
    Tag tag;
    while (reader.next(tag)) {
        if (tag.code == 2) {
            table.name = reader.text(trimBlanks(tag.value), tag.line + 1);
        } else if (tag.code == 70) {
            // Read and dropped: it is not kept with the table's other groups.
            reader.integer(tag);
        } else {
            reader.keep(tag);
        }
    }
    // The handle is asked for after the loop because it is one of the record's groups.
    table.handle = reader.handle();
    table.kept = reader.takeKeptUnique();
}

// The name of the table a TABLE record starts, from its groups after "0 TABLE", without
// consuming them.
std::u16string peekTableName(RecordReader& reader) {
    TagScanner ahead = reader.scanner();
    Tag tag;
    while (ahead.next(tag) && tag.code != 0) {
        // The first 2 group is returned with its blanks, which parseTable trims. Without one the
        // name is empty and the table is of the kept kind.
        if (tag.code == 2) {
            return reader.text(tag);
        }
    }
    return {};
}

} // namespace

// Italic and bold are single bits, the character set is the second lowest byte and the pitch and
// family the lowest. For example, 0x0300EE22 is italic and bold with character set 238 and pitch
// and family 34.
FontFlags fontFlagsOf(std::int32_t value) {
    FontFlags f;
    f.italic = (value & 0x01000000) != 0;
    f.bold = (value & 0x02000000) != 0;
    f.charset = (value >> 8) & 0xFF;
    f.pitchAndFamily = value & 0xFF;
    return f;
}

// Packs the fields as fontFlagsOf unpacks them. The masks keep a character set above 255 from
// spilling into the bold and italic bits. Bits that FontFlags has no field for are not restored.
std::int32_t fontFlagsValue(const FontFlags& f) {
    return (f.italic ? 0x01000000 : 0) | (f.bold ? 0x02000000 : 0) | ((f.charset & 0xFF) << 8) |
           (f.pitchAndFamily & 0xFF);
}

// The comparison ignores ASCII case, so "$Model_Space" matches as well; other names come back
// exactly as given.
std::u16string spaceBlockName(std::u16string name) {
    const std::u16string upper = platform::asciiUpper(name);
    if (upper == u"$MODEL_SPACE") {
        return std::u16string(ACDB_MODEL_SPACE);
    }
    if (upper == u"$PAPER_SPACE") {
        return std::u16string(ACDB_PAPER_SPACE);
    }
    return name;
}

// Expects "0 TABLE" to have been consumed. Looks ahead for the name, reads the TABLE record, then
// reads records up to ENDTAB. An absent ENDTAB is only a warning when another table or the
// section's end follows. After false, the table may be partly filled.
bool parseTable(RecordReader& reader, const Tag& start, StagedTable& table) {
    table.line = start.line;
    const std::u16string name = peekTableName(reader);
    // Decoding the name may already have failed, and the kind must not be chosen from such a name.
    if (reader.failed()) {
        return false;
    }
    const TableKind kind = kindOf(trimmed(name));
    readTableHeader(reader, start, table, kind == TableKind::kept);
    // DIMSTYLE records have their handle in 105, since their group 5 was already used for a
    // dimension block name.
    const int handleCode = table.name == u"DIMSTYLE" ? 105 : 5;
    TagScanner& scanner = reader.scanner();
    Tag tag;
    while (scanner.next(tag)) {
        if (isNamed(tag, "ENDTAB")) {
            // ENDTAB has no groups worth keeping.
            reader.begin(tag);
            Tag ignored;
            // Runs through ENDTAB's own groups so that the scanner is left at the next record;
            // whatever was kept on the way is then thrown away.
            while (reader.next(ignored)) {
            }
            reader.takeKept();
            return !reader.failed();
        }
        if (isSectionEnd(tag) || isNamed(tag, "TABLE")) {
            // Given back because the tag belongs to the caller, which needs it to start the next
            // table or end the section. The records read so far stand.
            scanner.pushBack(tag);
            reader.warn(tag.line, u"table " + table.name + u" without ENDTAB");
            return !reader.failed();
        }
        StagedRecord record;
        record.line = tag.line;
        if (kind == TableKind::kept) {
            auto entry =
                std::make_unique<db::KeptObject>(reader.text(trimBlanks(tag.value), tag.line + 1));
            record.handle = readAllGroups(reader, entry->keptTags().tags, handleCode).handle;
            record.record = std::move(entry);
        } else {
            reader.begin(tag, handleCode);
            const std::string_view recordName = trimBlanks(tag.value);
            // The table's kind picks the function, not the record's own name, which serves only
            // for the warning below.
            switch (kind) {
            case TableKind::layer:
                record.record = layerRecord(reader, record);
                break;
            case TableKind::linetype:
                record.record = linetypeRecord(reader);
                break;
            case TableKind::style:
                record.record = styleRecord(reader);
                break;
            case TableKind::blockRecord:
                record.record = blockRecord(reader);
                break;
            case TableKind::kept:
                break;
            }
            record.handle = reader.handle();
            // Checked before the null test: a read that failed must end the table, not pass for a
            // dropped record after which the loop goes on.
            if (reader.failed()) {
                return false;
            }
            if (!record.record) {
                reader.warn(tag.line,
                            ascii(recordName) + u" record without a usable name is dropped");
                // Discards the dropped record's groups so that they do not reach the record after
                // it.
                reader.takeKept();
                continue;
            }
            if (kind != TableKind::style) {
                if (std::unique_ptr<db::TagList> kept = reader.takeKeptUnique()) {
                    record.record->keptTags() = std::move(*kept);
                }
            }
        }
        // This is the check for records of kept tables; typed ones were checked above.
        if (reader.failed()) {
            return false;
        }
        // Records stay in file order; names and handles are not compared here, so duplicates are
        // staged too.
        table.records.push_back(std::move(record));
    }
    // The scanner gave no further tag before ENDTAB or another end was met. This is false even
    // when the reader itself reports no failure.
    return false;
}

} // namespace dxf
