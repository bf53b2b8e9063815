// The section points as rows of texts, written as CSV or as tab-separated text.
#include "plugin/table/PointTable.h"

#include "platform/codepage/Unicode.h"
#include "plugin/numbers/NumberText.h"
#include "plugin/profile/DrawingRules.h"

#include <charconv>
#include <string_view>

namespace {

// Turns section records into rows of texts and joins the rows into one CSV or tab-separated text.
// Both writers work out the grades once, build rows through PointTableRowOf and give them to
// joined with a separator and the matching field function. Formula texts are neutralised while the
// row is built, ahead of quoting or blank replacement, so both formats get the same cell contents.
std::u16string shortest(double value) {
    // Fixed notation can need 309 digits before the point, or over 300 places after it for tiny
    // values; 400 characters hold either with its sign.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::u16string(buffer, result.ptr);
}

std::u16string integer(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::u16string(buffer, result.ptr);
}

std::u16string kindText(Adesk::Int32 type) {
    switch (type) {
    case kContour:
        return u"等高线";
    case kFiltered:
        return u"已筛除";
    case kTurning:
        return u"拐点";
    case kEndpoint:
        return u"端点";
    case kAdded:
        return u"加点";
    }
    return integer(type);
}

// A text a spreadsheet would read as a formula is kept as text.
std::u16string inert(const std::u16string& text) {
    // The empty test comes first because front() needs a character. Only layer and note pass
    // through here, so a coordinate such as -5 stays a number.
    if (!text.empty() &&
        std::u16string_view(u"=+-@\t\r").find(text.front()) != std::u16string_view::npos) {
        return u"'" + text;
    }
    return text;
}

// A field without special characters is returned as it is. The text 5" pipe, old becomes "5""
// pipe, old".
std::u16string csvField(const std::u16string& text) {
    if (text.find_first_of(u",\"\r\n") == std::u16string::npos) {
        return text;
    }
    std::u16string quoted = u"\"";
    for (char16_t c : text) {
        quoted += c;
        if (c == u'"') {
            quoted += u'"';
        }
    }
    quoted += u'"';
    return quoted;
}

// Works on its own copy and replaces character by character, so a CR LF pair becomes two blanks.
std::u16string tabField(std::u16string text) {
    for (char16_t& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return text;
}

// The field function comes in with the separator because escaping depends on it. Separators go
// between fields only, so no row ends in an empty extra column.
template <class Field>
std::u16string joined(const PointTableRow& row, char16_t separator, Field field) {
    std::u16string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            line += separator;
        }
        line += field(row[i]);
    }
    line += u"\r\n";
    return line;
}

} // namespace

PointTableRow PointTableHeader() {
    return {u"No",   u"X",    u"Y",    u"距离", u"高程", u"坡度(%)",
            u"图层", u"注释", u"删除", u"标记", u"类型"};
}

std::vector<std::optional<double>> GradesToNext(const std::vector<CDataStruct>& points) {
    std::vector<std::optional<double>> grades(points.size());
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!IsDrawablePoint(points[i])) {
            continue;
        }
        // The grade is stored at the earlier point once the next drawable one is known. With
        // distances 0, 10, 20, heights 100 and 105 at the ends and the middle point not drawable,
        // index 0 gets 100 * 5 / 20 = 25.
        if (previous) {
            const CDataStruct& from = points[*previous];
            const double run = points[i].dDist - from.dDist;
            // Equal distances leave the grade empty instead of dividing by zero; the walk still
            // goes on from the later point.
            if (run != 0.0) {
                grades[*previous] = 100.0 * (points[i].dHigh - from.dHigh) / run;
            }
        }
        previous = i;
    }
    return grades;
}

PointTableRow PointTableRowOf(const std::vector<CDataStruct>& points,
                              const std::vector<std::optional<double>>& grades, std::size_t index) {
    // The index must lie within points, as it is not checked here; a grade list that is too short
    // merely gives an empty cell.
    const CDataStruct& point = points[index];
    std::u16string grade;
    if (index < grades.size() && grades[index].has_value()) {
        grade = FormatFixed(*grades[index], 3);
    }
    // Widened before adding 1, so the largest 32-bit index cannot overflow.
    return {integer(static_cast<long long>(point.nIndex) + 1),
            shortest(point.pt.x),
            shortest(point.pt.y),
            shortest(point.dDist),
            shortest(point.dHigh),
            grade,
            inert(point.strLayer),
            inert(point.strNote),
            point.bDelete == 1 ? u"1" : u"0",
            point.bMark == 1 ? u"1" : u"0",
            kindText(point.nType)};
}

std::string PointTableCsv(const std::vector<CDataStruct>& points) {
    const std::vector<std::optional<double>> grades = GradesToNext(points);
    std::u16string text = joined(PointTableHeader(), u',', csvField);
    for (std::size_t i = 0; i < points.size(); ++i) {
        text += joined(PointTableRowOf(points, grades, i), u',', csvField);
    }
    // The byte-order mark lets a spreadsheet recognise UTF-8 instead of reading the Chinese
    // headings in the local code page.
    return "\xEF\xBB\xBF" + platform::utf16ToUtf8(text).text;
}

std::u16string PointTableText(const std::vector<CDataStruct>& points,
                              std::span<const std::size_t> indexes) {
    // Taken over the whole list, not the chosen rows, so a row copied alone shows the same grade
    // as in the CSV file.
    const std::vector<std::optional<double>> grades = GradesToNext(points);
    std::u16string text = joined(PointTableHeader(), u'\t', tabField);
    for (std::size_t index : indexes) {
        if (index < points.size()) {
            text += joined(PointTableRowOf(points, grades, index), u'\t', tabField);
        }
    }
    return text;
}
