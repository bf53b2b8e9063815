// End to end, steps one and two in the palette: cadhost --script opens the sample terrain
// drawing with its index contours on a layer of their own, "获取交点数据" picks the section line
// and "保存数据" saves the points as acquired; then, by -UI clicks and keys in the data tab, two
// elevations are edited (one typed, one from the increment), a note is typed, a point is deleted
// and another marked, the index contours' layer is filtered out and a point is added, and the
// data file is saved again. The second file must hold exactly those changes, field by field.
#include "platform/codepage/AnsiCodePage.h"
#include "platform/codepage/Unicode.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCadhost = CADHOST;
const fs::path kModule = NWKZP_MODULE;
const fs::path kVolcano = fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";

// The sample with every fifth contour level (the index contours) moved from DGX to JQX.
constexpr char kIndexContours[] = R"(import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
doc.layers.add("JQX")
for e in doc.modelspace().query('LWPOLYLINE[layer=="DGX"]'):
    if round(e.dxf.elevation) % 5 == 0:
        e.dxf.layer = "JQX"
doc.saveas(sys.argv[2])
)";

// The sample's section line: a point on its second segment picks it; that segment runs from
// (1757114, 5917463) to (1757344, 5917413), after a first one from (1756834, 5917243).
constexpr char kPick[] = "1757229,5917438";
// The user's line of "加点" crosses the second segment at x = 1757300; its first pick is at 150.
constexpr char kAddFrom[] = "1757300,5917410,150";
constexpr char kAddTo[] = "1757300,5917435";
constexpr double kAddedX = 1757300;
constexpr double kAddedY = 5917463 - 50.0 * (kAddedX - 1757114) / 230;
constexpr double kAddedHigh = 150;

// The rows the script acts on ("显示拐点" is off: a row is a record that is no turning point).
constexpr int kTypedRow = 10;
constexpr char kTypedElevation[] = "123.456";
constexpr int kIncrementRow = 21; // opens with row 20's elevation + 0.5
constexpr int kNoteRow = 30;
constexpr char kNote[] = "陡坎";
constexpr int kDeletedRow = 40;
constexpr int kMarkedRow = 50;

using testsupport::Outcome;
using testsupport::readAll;
using testsupport::runProgram;

// One point line of the data file, its ten fields as written.
struct PointLine {
    std::vector<std::string> fields;

    int integer(std::size_t field) const {
        int value = 0;
        std::from_chars(fields[field].data(), fields[field].data() + fields[field].size(), value);
        return value;
    }
    double number(std::size_t field) const { return std::stod(fields[field]); }
    bool operator==(const PointLine&) const = default;
};

// Fields of a point line.
enum Field : std::size_t {
    kIndex,
    kX,
    kY,
    kHigh,
    kDist,
    kDelete,
    kNoteField,
    kMark,
    kType,
    kLayer
};

struct DataFile {
    std::string magic;
    std::string settings;
    int count = -1;
    std::vector<PointLine> points;
    std::string credit;
};

// The file's lines (CR LF) from code page 936 to UTF-8.
std::optional<DataFile> readDataFile(const fs::path& path) {
    const std::string text = platform::utf16ToUtf8(platform::ansiToUtf16(readAll(path)).text).text;
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(text.substr(begin, end - begin));
    }
    lines.push_back(text.substr(begin));
    if (lines.size() < 4) {
        return std::nullopt;
    }
    DataFile file;
    file.magic = lines[0];
    file.settings = lines[1];
    file.count = std::stoi(lines[2]);
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
        PointLine point;
        std::stringstream fields(lines[i]);
        for (std::string field; std::getline(fields, field, ',');) {
            point.fields.push_back(field);
        }
        if (point.fields.size() != 10) {
            return std::nullopt;
        }
        file.points.push_back(point);
    }
    file.credit = lines.back();
    return file;
}

std::string fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

double planDistance(double ax, double ay, double bx, double by) {
    return std::hypot(bx - ax, by - ay);
}

class DataTabEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::scratchFolder();
        fs::create_directories(folder_ / "registry");
        ::setenv("KZP_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KZP_REGISTRY_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::path folder_;
};

TEST_F(DataTabEndToEnd, StepsOneAndTwoInThePaletteSaveExactlyTheirChanges) {
    const fs::path drawing = folder_ / "volcano-index.dxf";
    std::ofstream(folder_ / "index.py") << kIndexContours;
    const Outcome made = runProgram(
        {"/usr/bin/python3", (folder_ / "index.py").string(), kVolcano.string(), drawing.string()},
        folder_ / "index.txt");
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const fs::path acquired = folder_ / "acquired.txt";
    const fs::path changed = folder_ / "changed.txt";
    const auto row = [](int r) {
        return std::to_string(r);
    };
    std::ofstream(folder_ / "script.scr")
        << "ZOOM E\n"
        << "APPLOAD \"" << kModule.string() << "\"\n"
        << "vexa\n"
        << "-UI CLICK 110\n"
        << kPick << "\n"
        << "-UI CLICK 104\n"
        << acquired.string() << "\n"
        << "-UI CELL 106 " << row(kTypedRow) << " 1\n"
        << "-UI KEYS 1001 " << kTypedElevation << "\n"
        << "-UI KEY 1001 ENTER\n"
        << "-UI CHECK 127 ON\n"
        << "-UI TYPE 128 0.5\n"
        << "-UI CELL 106 " << row(kIncrementRow) << " 1\n"
        << "-UI KEY 1001 ENTER\n"
        << "-UI CHECK 127 OFF\n"
        << "-UI CELL 106 " << row(kNoteRow) << " 3\n"
        << "-UI KEYS 1001 " << kNote << "\n"
        << "-UI KEY 1001 ENTER\n"
        << "-UI DBLCELL 106 " << row(kDeletedRow) << " 2\n"
        << "-UI DBLCELL 106 " << row(kMarkedRow) << " 4\n"
        << "-UI COMBO 108 TEXT JQX\n"
        << "-UI COMBO 108 CLOSE\n"
        << "-UI CLICK 109\n"
        << "-UI CLICK 113\n"
        << kAddFrom << "\n"
        << kAddTo << "\n"
        << "WINDOWOUT\n\"" << (folder_ / "window.png").string() << "\"\n"
        << "-UI CLICK 104\n"
        << changed.string() << "\n";
    const Outcome run = runProgram(
        {kCadhost.string(), "--script", (folder_ / "script.scr").string(), drawing.string()},
        folder_ / "cadhost.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string expected : {"命令:请选择直线或多段线", "选择起点:", " 选择终点:"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << run.output;
    }

    const std::optional<DataFile> before = readDataFile(acquired);
    const std::optional<DataFile> after = readDataFile(changed);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->count, static_cast<int>(before->points.size()));
    ASSERT_GT(before->points.size(), static_cast<std::size_t>(kMarkedRow + 1));

    // The records as the list showed them before the filter: every one but the turning points.
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < before->points.size(); ++i) {
        if (before->points[i].integer(kType) != 2) {
            rows.push_back(i);
        }
    }
    int jqx = 0;
    std::vector<PointLine> expected = before->points;
    for (PointLine& point : expected) {
        if (point.fields[kLayer] == "JQX ") {
            EXPECT_EQ(point.fields[kType], "0");
            point.fields[kType] = "1";
            ++jqx;
        }
    }
    EXPECT_GT(jqx, 20) << "the index contours were found on their layer";
    const auto record = [&](int r) -> PointLine& {
        return expected[rows[r]];
    };
    record(kTypedRow).fields[kHigh] = kTypedElevation;
    record(kIncrementRow).fields[kHigh] = fixed3(record(kIncrementRow - 1).number(kHigh) + 0.5);
    record(kNoteRow).fields[kNoteField] = std::string(kNote) + " ";
    ASSERT_EQ(record(kDeletedRow).fields[kDelete], "0");
    record(kDeletedRow).fields[kDelete] = "1";
    ASSERT_EQ(record(kMarkedRow).fields[kMark], "0");
    record(kMarkedRow).fields[kMark] = "1";

    // The added point, on the second segment, after the last record not farther along.
    const double dist = planDistance(1756834, 5917243, 1757114, 5917463) +
                        planDistance(1757114, 5917463, kAddedX, kAddedY);
    std::size_t k = 0;
    while (k < expected.size() && expected[k].number(kDist) <= dist) {
        ++k;
    }
    for (const PointLine& point : expected) {
        ASSERT_GT(std::fabs(point.number(kDist) - dist), 0.001)
            << "a record at the added point's distance: its place is not decided here";
    }
    ASSERT_GT(k, 0u);
    ASSERT_LT(k, expected.size());
    for (std::size_t i = k; i < expected.size(); ++i) {
        expected[i].fields[kIndex] = std::to_string(expected[i].integer(kIndex) + 1);
    }
    PointLine added{{std::to_string(k), fixed3(kAddedX), fixed3(kAddedY), fixed3(kAddedHigh),
                     fixed3(dist), "0", "加点 ", "0", "4", "加点层 "}};
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(k), added);

    EXPECT_EQ(after->magic, "KZP3.0");
    EXPECT_EQ(after->settings, before->settings);
    EXPECT_EQ(after->credit, before->credit);
    EXPECT_EQ(after->count, before->count + 1);
    ASSERT_EQ(after->points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (std::size_t f = 0; f < expected[i].fields.size(); ++f) {
            EXPECT_EQ(after->points[i].fields[f], expected[i].fields[f])
                << "record " << i << ", field " << f + 1;
        }
    }
}

} // namespace
