// The point table: its rows (grades to the next drawn point, kinds, formulas kept as text), and
// lists of points with Chinese notes and layers, deleted, marked, hidden, turning and added
// points written as CSV and as the clipboard's text under a comma-decimal locale and read back
// by Python's csv module under one.
#include "plugin/table/PointTable.h"

#include "platform/codepage/Unicode.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace tabletest {
namespace {

// Compares the point table's grades, rows, CSV and clipboard text with values worked out here. The
// first three tests use short literal lists. The last writes each list under a comma-decimal
// locale, together with an expected table built by separate code, and lets a Python script compare
// them under that locale. Both writers take the same records, and the clipboard text also takes
// the indices to include. The expected table holds its texts as hex so that their tabs and line
// breaks cannot split its rows.
std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

// Points lie along the direction (0.6, 0.8), which has length 1, so the plan distance between two
// of them equals the difference of their dDist. A dist of 12.25 adds 7.35 and 9.8, giving
// 1757007.475 and 5917309.8625, the coordinates the row test expects. The height goes into both
// pt.z and dHigh.
CDataStruct point(Adesk::Int32 index, double dist, double high, Adesk::Int32 type,
                  std::u16string layer = u"", std::u16string note = u"", Adesk::Int32 deleted = 0,
                  Adesk::Int32 marked = 0) {
    CDataStruct p;
    p.nIndex = index;
    p.pt = AcGePoint3d(1757000.125 + dist * 0.6, 5917300.0625 + dist * 0.8, high);
    p.dDist = dist;
    p.dHigh = high;
    p.nType = type;
    p.strLayer = std::move(layer);
    p.strNote = std::move(note);
    p.bDelete = deleted;
    p.bMark = marked;
    return p;
}

TEST(PointTable, GradesRunToTheNextDrawnPoint) {
    const std::vector<CDataStruct> points = {
        point(0, 0, 100, kEndpoint), point(1, 10, 101, kContour),
        point(2, 15, 0, kTurning),   point(3, 20, 103, kContour, u"", u"", 1),
        point(4, 25, 99, kFiltered), point(5, 30, 104, kContour),
        point(6, 30, 105, kAdded),   point(7, 40, 101, kEndpoint)};
    const std::vector<std::optional<double>> grades = GradesToNext(points);
    // Point 0 climbs 1 over 10, so 10 %. Point 1 passes over the turning, deleted and filtered
    // points to point 5: 3 over 20, so 15. Point 5 has none because point 6 stands at the same
    // distance 30. Point 6 falls 4 over 10, so -40, and the last point has nothing after it.
    const std::vector<std::optional<double>> expected = {
        10.0, 15.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, -40.0, std::nullopt};
    // Must stop the test on a mismatch, since the loop indexes expected by the size of grades.
    ASSERT_EQ(grades.size(), expected.size());
    for (std::size_t i = 0; i < grades.size(); ++i) {
        EXPECT_EQ(grades[i].has_value(), expected[i].has_value()) << i;
        // The check above does not stop the test, so both values are tested before they are
        // dereferenced.
        if (grades[i] && expected[i]) {
            EXPECT_DOUBLE_EQ(*grades[i], *expected[i]) << i;
        }
    }
}

TEST(PointTable, ARowSaysWhatTheListShowsAndMore) {
    // The third point is deleted, so the grade of the second runs to the fourth: 100 * (103 - 101)
    // / (30 - 12.25) = 11.268. The first gives 100 * 0.5 / 12.25 = 4.082. Kind 9 on the last point
    // has no name.
    const std::vector<CDataStruct> points = {
        point(0, 0, 100.5, kEndpoint, u"", u"起点", 0, 1),
        point(1, 12.25, 101, kContour, u"等高线", u"=HYPERLINK(\"x\")"),
        point(2, 20, 102, kAdded, u"加点层", u"-5m", 1, 0), point(3, 30, 103, 9, u"@层", u"+1")};
    // Grades depend on later points, so they are computed once for the whole list and handed to
    // each row.
    const auto grades = GradesToNext(points);
    const auto row = [&](std::size_t i) {
        std::vector<std::string> cells;
        for (const std::u16string& cell : PointTableRowOf(points, grades, i)) {
            cells.push_back(utf8(cell));
        }
        return cells;
    };
    EXPECT_EQ(row(0), (std::vector<std::string>{"1", "1757000.125", "5917300.0625", "0", "100.5",
                                                "4.082", "", "起点", "0", "1", "端点"}));
    EXPECT_EQ(row(1),
              (std::vector<std::string>{"2", "1757007.475", "5917309.8625", "12.25", "101", "11.268",
                                        "等高线", "'=HYPERLINK(\"x\")", "0", "0", "等高线"}));
    EXPECT_EQ(row(2)[6], "加点层");
    EXPECT_EQ(row(2)[7], "'-5m") << "a text that a spreadsheet would compute stays text";
    EXPECT_EQ(row(2)[5], "") << "a deleted point has no grade";
    EXPECT_EQ(row(3)[6], "'@层");
    EXPECT_EQ(row(3)[10], "9") << "an unknown kind as its number";
    EXPECT_EQ(utf8(PointTableHeader().at(5)), "坡度(%)");
}

TEST(PointTable, CsvQuotesWhatNeedsIt) {
    // The comma forces quotes around the layer. The quotes and the line break force them around
    // the note, where inner quotes are doubled and the break stays. With a single point there is
    // no next one, so the grade is an empty field.
    const std::vector<CDataStruct> points = {
        point(0, 0, 100, kEndpoint, u"A,B", u"说\"明\"\n二行")};
    const std::string csv = PointTableCsv(points);
    // The three bytes are the UTF-8 byte order mark. The comparison that follows starts behind
    // them.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3), "No,X,Y,距离,高程,坡度(%),图层,注释,删除,标记,类型\r\n"
                             "1,1757000.125,5917300.0625,0,100,,\"A,B\",\"说\"\"明\"\"\n二行\",0,0,"
                             "端点\r\n");
    // The list has one point, so index 5 lies past its end.
    const std::size_t all[] = {0, 5};
    EXPECT_EQ(utf8(PointTableText(points, all)),
              "No\tX\tY\t距离\t高程\t坡度(%)\t图层\t注释\t删除\t标记\t类型\r\n"
              "1\t1757000.125\t5917300.0625\t0\t100\t\tA,B\t说\"明\" 二行\t0\t0\t端点\r\n")
        << "a line break of a note becomes a blank; an index past the list is left out";
}

std::string hex(std::u16string_view text) {
    std::string out;
    // Two hex digits and the terminating zero.
    char byte[3];
    // The bytes must be unsigned: a signed byte from 0x80 up would be sign-extended, and the
    // cut-off output would read "ff" for each of them.
    for (unsigned char c : utf8(text)) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        out += byte;
    }
    return out;
}

// The shortest text that reads back as the value, "." whatever the locale.
std::string number(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room. It writes no terminating zero, hence the string is built from the two pointers.
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// What a reader should find: the records' own fields, the grade computed here, texts that
// begin like a formula with a "'" before them, line breaks of the clipboard's texts as blanks.
std::string expectedTable(const std::vector<CDataStruct>& points, bool clipboard) {
    const auto drawn = [](const CDataStruct& p) {
        return p.nType != kFiltered && p.nType != kTurning && p.bDelete != 1;
    };
    const auto text = [clipboard](std::u16string value) {
        // The "'" has to be decided before the blanks are put in. The note "\t制表" becomes "' 制表"
        // on the clipboard; with the tab replaced first, nothing would mark it as a formula-like
        // text.
        if (!value.empty() &&
            std::u16string_view(u"=+-@\t\r").find(value.front()) != std::u16string_view::npos) {
            value.insert(value.begin(), u'\'');
        }
        if (clipboard) {
            for (char16_t& c : value) {
                c = c == u'\n' || c == u'\r' || c == u'\t' ? u' ' : c;
            }
        }
        return hex(value);
    };
    // Indexed by nType, so the cases below may only use kinds 0 to 4.
    const char16_t* kinds[] = {u"等高线", u"已筛除", u"拐点", u"端点", u"加点"};
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CDataStruct& p = points[i];
        std::string grade;
        // A point that is not drawn itself never enters the loop and keeps an empty grade.
        for (std::size_t j = i + 1; drawn(p) && j < points.size(); ++j) {
            if (drawn(points[j])) {
                if (points[j].dDist != p.dDist) {
                    grade = number(100 * (points[j].dHigh - p.dHigh) / (points[j].dDist - p.dDist));
                }
                // Leaves the loop at the first drawn point even when it gave no grade. In the
                // second case points 1 and 2 both stand at 1e-7, so point 1 stays empty instead of
                // taking its grade to point 3.
                break;
            }
        }
        out += std::to_string(p.nIndex + 1) + "\t" + number(p.pt.x) + "\t" + number(p.pt.y) + "\t" +
               number(p.dDist) + "\t" + number(p.dHigh) + "\t" + grade + "\t" + text(p.strLayer) +
               "\t" + text(p.strNote) + "\t" + (p.bDelete ? "1" : "0") + "\t" +
               (p.bMark ? "1" : "0") + "\t" + hex(kinds[p.nType]) + "\n";
    }
    return out;
}

TEST(PointTable, ListsReadBackByPythonUnderACommaDecimalLocale) {
    struct Case {
        const char* name;
        std::vector<CDataStruct> points;
    };
    const std::vector<Case> cases = {
        {"an acquisition, edited",
         {point(0, 0, 113, kEndpoint, u"", u"起点", 0, 1),
          point(1, 2.657387136514502, 113, kContour, u"DGX"),
          point(2, 5.145807460661321, 114, kContour, u"DGX", u"陡坎", 0, 1),
          point(3, 7.480879754240465, 115, kContour, u"DGX", u"", 1),
          point(4, 9.1, 116, kFiltered, u"计曲线"), point(5, 10.4, 0, kTurning, u"", u"拐点"),
          point(6, 11.75, 116.25, kAdded, u"加点层", u"加点"),
          point(7, 14.2, 117, kContour, u"DGX", u"沟底；水沟", 0, 1),
          point(8, 20, 117, kEndpoint, u"", u"终点", 0, 1)}},
        {"texts a reader must take as they stand",
         {point(0, 0, -2.5, kEndpoint, u"层,1", u"注释 \"引号\"", 0, 1),
          point(1, 1e-7, 1234567.875, kContour, u"=SUM(A1)", u"第一行\n第二行"),
          point(2, 1e-7, 1234568, kContour, u"-层", u"\t制表"),
          point(3, 99999.999999, 0.001, kEndpoint, u"", u"", 0, 1)}},
        {"no points", {}},
    };
    // Stays in force for the whole loop, so the tables and the expected numbers are both written
    // while the decimal sign is a comma.
    const testsupport::CommaDecimalLocale german;
    ASSERT_TRUE(german.ok()) << "no de_DE.UTF-8 below " KZP_TEST_LOCPATH;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = testsupport::scratchFolder(c.name);
        std::vector<std::size_t> all(c.points.size());
        std::iota(all.begin(), all.end(), 0);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before Python opens them. Binary mode keeps the line ends as the table wrote
        // them.
        std::ofstream(folder / "points.csv", std::ios::binary) << PointTableCsv(c.points);
        std::ofstream(folder / "clipboard.txt", std::ios::binary)
            << utf8(PointTableText(c.points, all));
        std::ofstream(folder / "expected.txt", std::ios::binary) << expectedTable(c.points, false);
        std::ofstream(folder / "expected-clipboard.txt", std::ios::binary)
            << expectedTable(c.points, true);
        // The locale set above belongs to this process, so the child gets its own through env.
        const testsupport::Outcome read = testsupport::runProgram(
            {"env", "LOCPATH=" KZP_TEST_LOCPATH, "LC_ALL=de_DE.UTF-8", "/usr/bin/python3",
             KZP_SOURCE_DIR "/tests/plugin/table/read_table.py", (folder / "points.csv").string(),
             (folder / "expected.txt").string(), (folder / "clipboard.txt").string(),
             (folder / "expected-clipboard.txt").string()},
            folder / "read.txt");
        EXPECT_EQ(read.exitCode, 0) << read.output;
        // The whole output has to match, so a reader that saw fewer points or printed anything
        // more fails, as does one that found a difference. The empty list must give "ok 0".
        EXPECT_EQ(read.output, "ok " + std::to_string(c.points.size()) + "\n");
    }
}

} // namespace
} // namespace tabletest
