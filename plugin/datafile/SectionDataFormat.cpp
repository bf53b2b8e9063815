// The text of the section data file, written and read.
#include "plugin/datafile/SectionDataFormat.h"

#include "platform/codepage/AnsiCodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Turns a SectionData into the bytes of the data file and back. Writing appends line after line to
// one string. Reading splits the bytes into lines and hands each settings, count or point line to
// a FieldReader, which eats fields off the front. The first line, the count and the points must
// match or reading ends with a line number, while the settings line keeps whatever parsed. The
// order of fields in appendPointLine and readPointLine has to stay the same.
constexpr std::u16string_view kCreditLine = u"Vexalon V3.0 剖面数据文件";

// ---- Writing ------------------------------------------------------------------------------

// "%.3f", with the point whatever the locale.
void appendFixed3(std::string& out, double value) {
    // Room for the longest finite double: 309 digits before the point, a sign, the point and three
    // decimals make 314 characters, so to_chars cannot run out and its error code is not looked
    // at.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    out.append(buffer, result.ptr);
}

void appendInteger(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendAnsi(std::string& out, std::u16string_view text) {
    out += platform::utf16ToAnsi(text).text;
}

// A note or a layer: without blanks and commas, followed by one blank.
void appendField(std::string& out, std::u16string text) {
    // text is the function's own copy, so the caller's point keeps its blanks and commas.
    RemoveBlanksAndCommas(text);
    appendAnsi(out, text);
    out += ' ';
}

// Point 1 at (2.5, 0) with dHigh 10, dDist 0, zero flags and kind, an empty note and layer "A"
// becomes "1,2.500,0.000,10.000,0.000,0, ,0,0,A ,".
void appendPointLine(std::string& out, const CDataStruct& point) {
    appendInteger(out, point.nIndex);
    for (double value : {point.pt.x, point.pt.y, point.dHigh, point.dDist}) {
        out += ',';
        appendFixed3(out, value);
    }
    out += ',';
    appendInteger(out, point.bDelete);
    out += ',';
    appendField(out, point.strNote);
    out += ',';
    appendInteger(out, point.bMark);
    out += ',';
    appendInteger(out, point.nType);
    out += ',';
    appendField(out, point.strLayer);
    out += ",\r\n";
}

// ---- Reading ------------------------------------------------------------------------------

// The lines of a text file read in text mode: split at LF, one CR before it dropped.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    // "a\r\n\r\nb" gives "a", "" and "b". A line end at the very end adds no empty line after it,
    // and empty input gives no lines. The views point into bytes, which must outlive them.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A CR in a last line without LF is kept as part of that line.
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// Reads the fields of one line from the front, as the C library's scanf conversions take them
// (blanks before a number are skipped), but each conversion must succeed.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : rest_(line) {}

    bool number(double& value) {
        // std::from_chars skips no blanks and takes no leading '+', so both are removed first.
        skipBlanks();
        skipPlus();
        const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value,
                                            std::chars_format::general);
        // from_chars also accepts "inf" and "nan", hence the finite check. In that case value is
        // already overwritten and the text consumed, so a caller must not use value after false.
        return advancedBy(result) && std::isfinite(value);
    }
    bool integer(std::int32_t& value) {
        skipBlanks();
        skipPlus();
        // Stops at the first character that is no digit: "12.5" reads as 12 and leaves ".5", which
        // the caller's next comma() refuses. A number beyond 32 bits fails.
        const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        return advancedBy(result);
    }
    // The file's "%u" fields: digits only, and within the 32-bit signed field they fill.
    bool flag(std::int32_t& value) {
        skipBlanks();
        skipPlus();
        // Checked here because integer() would take a '-'. Its own skipping then finds nothing
        // left to skip.
        if (rest_.empty() || rest_.front() < '0' || rest_.front() > '9') {
            return false;
        }
        return integer(value);
    }
    // At least one character up to the next comma (which stays).
    bool text(std::string_view& value) {
        // Without a comma the whole rest is the field.
        const std::size_t end = rest_.find(',');
        value = rest_.substr(0, end);
        rest_.remove_prefix(value.size());
        return !value.empty();
    }
    bool comma() {
        if (!rest_.starts_with(',')) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }
    // Allows blanks at the end, as the count line may have; exhausted() does not, so a point line
    // must end right at its last comma.
    bool atEnd() {
        skipBlanks();
        return rest_.empty();
    }
    bool exhausted() const { return rest_.empty(); }

private:
    void skipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) {
            rest_.remove_prefix(1);
        }
    }
    void skipPlus() {
        // The '+' stays in "+-5", so that it fails instead of reading as -5; a lone '+' stays and
        // fails too.
        if (rest_.size() > 1 && rest_.front() == '+' && rest_[1] != '-') {
            rest_.remove_prefix(1);
        }
    }
    bool advancedBy(std::from_chars_result result) {
        if (result.ec != std::errc()) {
            return false;
        }
        rest_.remove_prefix(static_cast<std::size_t>(result.ptr - rest_.data()));
        return true;
    }

    std::string_view rest_;
};

std::u16string textOf(std::string_view ansi) {
    std::u16string text = platform::ansiToUtf16(ansi).text;
    // Also drops the blank written after each field, so an empty note, stored as one blank, comes
    // back empty.
    RemoveBlanksAndCommas(text);
    return text;
}

// As "%lf,%lf,%lf,%[^,]," into the document's fields: what parses is taken, the rest kept.
void readSettingsLine(std::string_view line, SectionData& data) {
    FieldReader fields(line);
    // Cleared before any early return, so a line that stops among the scales leaves no title.
    data.strPmName.clear();
    for (double* scale : {&data.XYScale, &data.XScale, &data.YScale}) {
        // Parsed into a local, so a failed conversion cannot damage the scale kept from before.
        // The value is stored before its comma is checked: "1,2x,3" sets XYScale to 1 and XScale
        // to 2, then stops with YScale unchanged.
        double value = 0.0;
        if (!fields.number(value)) {
            return;
        }
        *scale = value;
        if (!fields.comma()) {
            return;
        }
    }
    // An empty title is nothing between two commas; what follows the title's comma is not read.
    std::string_view title;
    if (fields.text(title)) {
        data.strPmName = platform::ansiToUtf16(title).text;
    }
}

bool readCountLine(std::string_view line, std::int32_t& count) {
    FieldReader fields(line);
    // "12 " is accepted; "12,", "-1" and an empty line are not.
    return fields.integer(count) && fields.atEnd() && count >= 0;
}

bool readPointLine(std::string_view line, CDataStruct& point) {
    FieldReader fields(line);
    std::string_view note;
    std::string_view layer;
    // The && chain fixes the reading order and stops at the first field that fails. The point may
    // then be partly filled, which does no harm because ReadSectionData drops all its data on a
    // refusal.
    const bool matched =
        fields.integer(point.nIndex) && fields.comma() && fields.number(point.pt.x) &&
        fields.comma() && fields.number(point.pt.y) && fields.comma() &&
        fields.number(point.dHigh) && fields.comma() && fields.number(point.dDist) &&
        fields.comma() && fields.flag(point.bDelete) && fields.comma() && fields.text(note) &&
        fields.comma() && fields.flag(point.bMark) && fields.comma() && fields.flag(point.nType) &&
        fields.comma() && fields.text(layer) && fields.comma() && fields.exhausted();
    if (!matched) {
        return false;
    }
    point.strNote = textOf(note);
    point.strLayer = textOf(layer);
    return true;
}

} // namespace

void RemoveBlanksAndCommas(std::u16string& text) {
    std::erase_if(text, [](char16_t c) { return c == u' ' || c == u','; });
}

std::string WriteSectionData(const SectionData& data) {
    std::string out;
    // Only an estimate to spare reallocations; longer lines still fit.
    out.reserve(64 + 96 * data.vecData.size());
    out += kSectionDataMagic;
    out += "\r\n";
    for (double scale : {data.XYScale, data.XScale, data.YScale}) {
        appendFixed3(out, scale);
        out += ',';
    }
    appendAnsi(out, data.strPmName);
    out += ",\r\n";
    appendInteger(out, static_cast<std::int32_t>(data.vecData.size()));
    out += "\r\n";
    for (const CDataStruct& point : data.vecData) {
        appendPointLine(out, point);
    }
    // Reading never gets this far: it stops after the counted point lines.
    appendAnsi(out, kCreditLine);
    return out;
}

SectionDataReading ReadSectionData(std::string_view bytes, const SectionData& current) {
    const std::vector<std::string_view> lines = splitLines(bytes);
    const auto refused = [](std::size_t line) {
        return SectionDataReading{std::nullopt, line};
    };
    // An exact comparison, so a byte-order mark or a blank after the text is refused.
    if (lines.empty() || lines[0] != kSectionDataMagic) {
        return refused(1);
    }
    SectionData data;
    data.XYScale = current.XYScale;
    data.XScale = current.XScale;
    data.YScale = current.YScale;
    readSettingsLine(lines.size() > 1 ? lines[1] : std::string_view(), data);
    std::int32_t count = 0;
    if (lines.size() < 3 || !readCountLine(lines[2], count)) {
        return refused(3);
    }
    if (lines.size() - 3 < static_cast<std::size_t>(count)) {
        return refused(lines.size() + 1);
    }
    data.vecData.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < data.vecData.size(); ++i) {
        if (!readPointLine(lines[3 + i], data.vecData[i])) {
            return refused(4 + i);
        }
    }
    return {std::move(data), 0};
}

std::vector<std::u16string> LayersOfPoints(const std::vector<CDataStruct>& points) {
    std::vector<std::u16string> layers;
    for (const CDataStruct& point : points) {
        if (!point.strLayer.empty() && point.nType != kAdded) {
            layers.push_back(point.strLayer);
        }
    }
    // std::unique drops only equal neighbours, so sorting comes first: "b", "a", "b" becomes "a",
    // "b".
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    return layers;
}
