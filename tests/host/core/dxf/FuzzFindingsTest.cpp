// The fuzzer's seeds and every input it found, replayed in the ordinary test run: whatever the
// bytes, a drawing that reads writes a file that reads back and writes the same file again
// (the header's extents to 1e-9).
#include "fuzz/dxf/SameDrawingText.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"
#include "tests/support/FuzzInputs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dxf {
namespace {

class FuzzInput : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzInput, ReadsWritesAndReadsBackToTheSameFile) {
    std::ifstream in(GetParam(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const ReadResult first = readDxf(bytes.str(), ReadOptions{1});
    if (!first.ok()) {
        // Refused inputs only have to be refused with a line.
        ASSERT_TRUE(first.error.has_value());
        return;
    }
    const std::string written = writeDxf(*first.database);
    const ReadResult second = readDxf(written, ReadOptions{1});
    ASSERT_TRUE(second.ok()) << "line " << second.error->line << ": "
                             << textOf(second.error->message);
    EXPECT_TRUE(fuzz::sameDrawingText(writeDxf(*second.database), written))
        << "a second write differs";
}

TEST(SameDrawingTextTest, OnlyTheExtentsMayDifferAndOnlyInTheirLastBits) {
    const std::string header = "  9\n$EXTMIN\n 10\n7.5\n 20\n8.174358974355883\n 30\n0\n"
                               "  9\n$EXTMAX\n 10\n175\n 20\n55\n 30\n0\n  9\n$CLAYER\n  8\n0\n";
    const auto changed = [&header](std::string_view from, std::string_view to) {
        std::string text = header;
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* what;
        std::string second;
        bool same;
    } cases[] = {
        {"the same bytes", header, true},
        {"an ulp apart in $EXTMIN", changed("8.174358974355883", "8.174358974355885"), true},
        {"another line end", changed("$CLAYER\n", "$CLAYER\r\n"), false},
        {"extents a millimetre apart", changed("175\n", "175.001\n"), false},
        {"another code in the extents", changed(" 20\n55", " 21\n55"), false},
        {"another value after the extents", changed("$CLAYER\n  8\n0", "$CLAYER\n  8\n1"), false},
        {"a line more", header + "  0\n", false},
        {"a number where the extents hold none", changed("175\n", "x\n"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fuzz::sameDrawingText(header, c.second), c.same) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzInput, ::testing::ValuesIn(testsupport::fuzzInputs("dxf")),
                         [](const auto& info) { return testsupport::fuzzInputName(info.param); });

} // namespace
} // namespace dxf
