// The data file's format: the bytes written (code page 936, CR LF, the credit line last), what
// correct files mean, and the files that do not match, in the "C" and a comma-decimal locale.
#include "DataFileFixture.h"
#include "plugin/datafile/SectionDataFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using datatest::CommaDecimalLocale;
using datatest::utf8;

// Checks the section data writer against exact bytes and the reader against tables of good and bad
// files. sample gives the record that is written and read back, while fileWith builds small files
// around one settings line and one point line. The rows go through expectAccepted and
// expectRefused twice, once in the normal locale and once in a comma-decimal one, so both runs
// hold the same expectations. Separate tests cover settings lines that parse only in part and the
// layer list made from points.
CDataStruct point(int index, double x, double y, double high, double dist) {
    CDataStruct p;
    p.nIndex = index;
    // The z of 99 has no field in the file; the test that reads back expects 0 there.
    p.pt = {x, y, 99.0};
    p.dHigh = high;
    p.dDist = dist;
    return p;
}

SectionData sample() {
    SectionData data;
    data.XYScale = 1000;
    data.XScale = 500;
    // Has more decimals than the file keeps: 250.0004 is written as 250.000. In the same way
    // 107.0006 becomes 107.001 and 12.3456 becomes 12.346, so both rounding directions are
    // covered.
    data.YScale = 250.0004;
    data.strPmName = u"剖面图";
    CDataStruct start = point(0, 1756834.1234, 5917243.5, 107.0006, 0);
    start.strNote = u"起点";
    start.bMark = 1;
    start.nType = kEndpoint;
    CDataStruct crossing = point(1, 1756900, -5.25, 108, 12.3456);
    // Fields end at commas, so the writer drops commas and blanks from notes and layers: "a b,c"
    // is written as abc and "D G,X" as DGX.
    crossing.strNote = u"a b,c";
    crossing.strLayer = u"D G,X";
    crossing.bDelete = 1;
    data.vecData = {start, crossing};
    return data;
}

// The lines of the file as written, without the credit line.
const char* const kSampleLines =
    "KZP3.0\r\n"
    "1000.000,500.000,250.000,\xc6\xca\xc3\xe6\xcd\xbc,\r\n"
    "2\r\n"
    "0,1756834.123,5917243.500,107.001,0.000,0,\xc6\xf0\xb5\xe3 ,1,3, ,\r\n"
    "1,1756900.000,-5.250,108.000,12.346,1,abc ,0,0,DGX ,\r\n";

TEST(DataFileFormat, BytesAreCodePage936WithCrLfAndTheCreditLineLast) {
    const std::string bytes = WriteSectionData(sample());
    ASSERT_TRUE(bytes.starts_with(kSampleLines)) << bytes;
    // "剖面图" in GBK, byte by byte.
    EXPECT_NE(bytes.find("\xc6\xca\xc3\xe6\xcd\xbc"), std::string::npos);
    // Whatever follows the known lines is the credit. It must not be empty and must hold no line
    // end, which makes it the last line of the file.
    const std::string credit = bytes.substr(std::string_view(kSampleLines).size());
    EXPECT_FALSE(credit.empty());
    EXPECT_EQ(credit.find('\n'), std::string::npos);
    EXPECT_EQ(credit.find('\r'), std::string::npos);
    // Every line end is CR LF.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
        // Stops the test before at - 1 could run below the start of the string.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(bytes[at - 1], '\r') << "line end at " << at;
    }
}

TEST(DataFileFormat, ReadsBackWhatItWrote) {
    const std::optional<SectionData> read = ReadSectionData(WriteSectionData(sample())).data;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->XYScale, 1000);
    // The sample held 250.0004; what comes back is the rounded value from the file, not the one in
    // memory.
    EXPECT_EQ(read->YScale, 250);
    EXPECT_EQ(read->strPmName, u"剖面图");
    ASSERT_EQ(read->vecData.size(), 2u);
    const CDataStruct& start = read->vecData[0];
    // Exact comparison works because the file's text 1756834.123 and this literal convert to the
    // same double.
    EXPECT_EQ(start.pt.x, 1756834.123);
    EXPECT_EQ(start.pt.y, 5917243.5);
    EXPECT_EQ(start.pt.z, 0.0);
    EXPECT_EQ(start.dHigh, 107.001);
    EXPECT_EQ(start.strNote, u"起点");
    // An empty layer is written as a single blank before the comma and has to come back as empty,
    // not as a blank.
    EXPECT_EQ(start.strLayer, u"");
    EXPECT_EQ(start.bMark, 1);
    EXPECT_EQ(start.nType, kEndpoint);
    const CDataStruct& crossing = read->vecData[1];
    EXPECT_EQ(crossing.nIndex, 1);
    EXPECT_EQ(crossing.dDist, 12.346);
    EXPECT_EQ(crossing.bDelete, 1);
    EXPECT_EQ(crossing.strNote, u"abc");
    EXPECT_EQ(crossing.strLayer, u"DGX");
}

// A correct file of one point, with the settings line and the point line given.
std::string fileWith(std::string_view settings, std::string_view pointLine,
                     std::string_view count = "1") {
    std::string bytes = "KZP3.0\r\n";
    bytes += settings;
    bytes += "\r\n";
    bytes += count;
    bytes += "\r\n";
    bytes += pointLine;
    bytes += "\r\nVexalon";
    return bytes;
}

constexpr std::string_view kSettings = "1000.000,500.000,500.000,T,";
// Ten fields, each closed by a comma: index, x, y, height, distance, deleted flag, note, mark,
// type and layer. The note and the layer have a blank before their comma, which is not part of the
// value.
constexpr std::string_view kPoint = "0,1.000,2.000,3.000,4.000,0,n ,1,0,L ,";

struct Accepted {
    const char* name;
    std::string bytes;
    std::u16string title;
    std::u16string note;
    std::size_t points;
};

std::vector<Accepted> acceptedFiles() {
    // Longer than 511 bytes, so a reader with a line or field buffer of 512 would cut it.
    std::string longNote(600, 'x');
    return {
        {"a correct file", fileWith(kSettings, kPoint), u"T", u"n", 1},
        {"empty title", fileWith("1000.000,500.000,500.000,,", kPoint), u"", u"n", 1},
        {"title cut at its comma", fileWith("1000,500,500,A,B,", kPoint), u"A", u"n", 1},
        {"title keeps its blanks", fileWith("1000,500,500, a b ,", kPoint), u" a b ", u"n", 1},
        {"blanks before numbers", fileWith(" 1000, 500,\t500,T,", " 0, 1.0, 2, 3, 4, 0,n ,1,0,L ,"),
         u"T", u"n", 1},
        {"empty note and layer", fileWith(kSettings, "0,1,2,3,4,0, ,1,0, ,"), u"T", u"", 1},
        {"a note longer than 511 bytes",
         fileWith(kSettings, "0,1,2,3,4,0," + longNote + " ,1,0,L ,"), u"T",
         std::u16string(600, u'x'), 1},
        {"line ends LF only", "KZP3.0\n1000,500,500,T,\n1\n0,1,2,3,4,0,n ,1,0,L ,\n", u"T", u"n",
         1},
        {"no credit line", "KZP3.0\r\n1000,500,500,T,\r\n1\r\n0,1,2,3,4,0,n ,1,0,L ,\r\n", u"T",
         u"n", 1},
        {"lines after the points ignored", fileWith(kSettings, kPoint) + "\r\nmore\r\n,,,", u"T",
         u"n", 1},
        {"no points", "KZP3.0\r\n1000,500,500,T,\r\n0\r\n", u"T", u"", 0},
        {"exponent notation", fileWith("1e3,5E2,500,T,", kPoint), u"T", u"n", 1},
    };
}

void expectAccepted(const Accepted& row) {
    SCOPED_TRACE(row.name);
    const std::optional<SectionData> read = ReadSectionData(row.bytes).data;
    ASSERT_TRUE(read) << row.bytes;
    // These values are the same for every row, so a new row must spell scales of 1000 and 500 and,
    // if it has points, a first point with x 1 and distance 4.
    EXPECT_EQ(read->XYScale, 1000);
    EXPECT_EQ(read->XScale, 500);
    EXPECT_EQ(read->strPmName, row.title);
    ASSERT_EQ(read->vecData.size(), row.points);
    // The row without points has no first entry to look at.
    if (row.points > 0) {
        EXPECT_EQ(read->vecData[0].pt.x, 1);
        EXPECT_EQ(read->vecData[0].dDist, 4);
        EXPECT_EQ(read->vecData[0].strNote, row.note);
    }
}

struct Refused {
    const char* name;
    std::string bytes;
    // Counts from 1 and may lie past the end. "KZP3.0" alone gives 3, not 2, because a missing
    // settings line is tolerated like an empty one and the count is the first thing lacking. With
    // five lines and a huge count the answer is 6, the line after the last.
    std::size_t line; // the line at fault
};

std::vector<Refused> refusedFiles() {
    // The numbers beyond 32 bits are chosen for what they wrap to: 4294967297 would become 1, the
    // right count for that file, and 4294967296 would become 0, a valid type. A reader that cut
    // them to 32 bits would accept both files.
    return {
        {"empty file", "", 1},
        {"magic in lower case", "kzp3.0\r\n1000,500,500,T,\r\n0\r\n", 1},
        {"byte-order mark", "\xEF\xBB\xBFKZP3.0\r\n1000,500,500,T,\r\n0\r\n", 1},
        {"trailing blank after the magic", "KZP3.0 \r\n1000,500,500,T,\r\n0\r\n", 1},
        {"another version", "KZP2.0\r\n1000,500,500,T,\r\n0\r\n", 1},
        {"magic only", "KZP3.0\r\n", 3},
        {"no count line", "KZP3.0\r\n1000,500,500,T,\r\n", 3},
        {"count not a number", fileWith(kSettings, kPoint, "x"), 3},
        {"count negative", fileWith(kSettings, kPoint, "-1"), 3},
        {"count with text after it", fileWith(kSettings, kPoint, "1abc"), 3},
        // The credit line is read as the second point line.
        {"count above the point lines", fileWith(kSettings, kPoint, "2"), 5},
        {"count far above the point lines", fileWith(kSettings, kPoint, "2147483647"), 6},
        {"count beyond 32 bits", fileWith(kSettings, kPoint, "4294967297"), 3},
        {"nine fields", fileWith(kSettings, "0,1,2,3,4,0,n ,1,0,"), 4},
        {"a field not a number", fileWith(kSettings, "0,1.0a,2,3,4,0,n ,1,0,L ,"), 4},
        {"a number with a decimal comma", fileWith(kSettings, "0,1,5,2,3,4,0,n ,1,0,L ,"), 4},
        {"an empty note", fileWith(kSettings, "0,1,2,3,4,0,,1,0,L ,"), 4},
        {"a negative flag", fileWith(kSettings, "0,1,2,3,4,-1,n ,1,0,L ,"), 4},
        {"a kind beyond 32 bits", fileWith(kSettings, "0,1,2,3,4,0,n ,1,4294967296,L ,"), 4},
        {"an index not an integer", fileWith(kSettings, "0.5,1,2,3,4,0,n ,1,0,L ,"), 4},
        {"text after the last comma", fileWith(kSettings, "0,1,2,3,4,0,n ,1,0,L ,x"), 4},
        {"the last comma missing", fileWith(kSettings, "0,1,2,3,4,0,n ,1,0,L "), 4},
        {"an infinite coordinate", fileWith(kSettings, "0,inf,2,3,4,0,n ,1,0,L ,"), 4},
        {"an empty point line", fileWith(kSettings, ""), 4},
        {"the second point line bad",
         "KZP3.0\r\n1000,500,500,T,\r\n2\r\n" + std::string(kPoint) + "\r\n0,1,2\r\n", 5},
    };
}

void expectRefused(const Refused& row) {
    const SectionDataReading read = ReadSectionData(row.bytes);
    EXPECT_FALSE(read.data) << row.name << ": " << row.bytes;
    // The line is checked as well, so a file refused for some other reason than the row's own does
    // not pass unnoticed.
    EXPECT_EQ(read.faultLine, row.line) << row.name;
}

// A settings line that parses only in part: the scales before the first field that does not
// parse are the file's, the later ones the current ones (1, 2, 3 here), and the title is empty
// unless the line reached it.
struct PartlyRead {
    const char* name;
    std::string_view settings;
    double XYScale, XScale, YScale;
    std::u16string title;
};

TEST(DataFileFormat, ASettingsLineTakesTheFieldsBeforeTheFirstBadOne) {
    // With "1000;500;500;T;" the first number ends at the semicolon and is kept, but no comma
    // follows, so the later scales stay 2 and 3. A value such as nan or 1e999 counts as not
    // parsed, and the current scale stays.
    const PartlyRead rows[] = {
        {"the first scale not a number", "abc,500,500,T,", 1, 2, 3, u""},
        {"the second scale not a number", "1000,x,500,T,", 1000, 2, 3, u""},
        {"the third scale not a number", "1000,500,x,T,", 1000, 500, 3, u""},
        {"two scales only", "1000.000,500.000", 1000, 500, 3, u""},
        {"no comma after the scales", "1000,500,500", 1000, 500, 500, u""},
        {"semicolons", "1000;500;500;T;", 1000, 2, 3, u""},
        {"a scale not finite", "nan,500,500,T,", 1, 2, 3, u""},
        {"a scale beyond the doubles", "1000,1e999,500,T,", 1000, 2, 3, u""},
        {"an empty line", "", 1, 2, 3, u""},
        {"the title without its comma", "1000,500,500,T", 1000, 500, 500, u"T"},
        {"everything", "1000,500,500,T,", 1000, 500, 500, u"T"},
    };
    SectionData current;
    current.XYScale = 1;
    current.XScale = 2;
    current.YScale = 3;
    // No row expects this title, so it would show if the reader took the title from the current
    // data as it does the scales.
    current.strPmName = u"Old";
    for (const PartlyRead& row : rows) {
        SCOPED_TRACE(row.name);
        // The point line is correct in every row, so a bad settings line alone must not refuse the
        // file.
        const SectionDataReading read = ReadSectionData(fileWith(row.settings, kPoint), current);
        ASSERT_TRUE(read.data);
        EXPECT_EQ(read.data->XYScale, row.XYScale);
        EXPECT_EQ(read.data->XScale, row.XScale);
        EXPECT_EQ(read.data->YScale, row.YScale);
        EXPECT_EQ(read.data->strPmName, row.title);
        EXPECT_EQ(read.data->vecData.size(), 1u) << "the points are read all the same";
    }
}

TEST(DataFileFormat, CorrectFilesAndWhatTheyMean) {
    for (const Accepted& row : acceptedFiles()) {
        expectAccepted(row);
    }
}

TEST(DataFileFormat, FilesThatDoNotMatchAreRefused) {
    for (const Refused& row : refusedFiles()) {
        expectRefused(row);
    }
}

TEST(DataFileFormat, TheLocaleHasNoPartInIt) {
    // A named object, so it lasts until the end of the test; a temporary would be gone before the
    // first check.
    const CommaDecimalLocale locale;
    ASSERT_TRUE(locale.ok()) << "no comma-decimal locale (de_DE.UTF-8) below " KZP_TEST_LOCPATH;
    // A decimal comma in the output would split a number into two fields, so the bytes must be the
    // same as in the other locale.
    ASSERT_TRUE(WriteSectionData(sample()).starts_with(kSampleLines));
    for (const Accepted& row : acceptedFiles()) {
        expectAccepted(row);
    }
    for (const Refused& row : refusedFiles()) {
        expectRefused(row);
    }
}

TEST(DataFileFormat, LayerListOfReadPoints) {
    std::vector<CDataStruct> points(5);
    points[0].strLayer = u"DGX";
    points[1].strLayer = u"dgx";
    points[2].strLayer = u"DGX";
    points[3].strLayer = u"加点层";
    points[3].nType = kAdded;
    points[4].strLayer = u"等高线";
    points[4].nType = kFiltered;
    // Layers come in order of first use, each once: the second DGX is dropped, while dgx differs
    // in case and stays. The layer of the kAdded point is left out, that of the kFiltered point is
    // kept.
    EXPECT_THAT(LayersOfPoints(points), testing::ElementsAre(u"DGX", u"dgx", u"等高线"));
}

} // namespace
