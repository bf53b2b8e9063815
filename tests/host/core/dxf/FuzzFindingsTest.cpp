// The fuzzer's seeds and every input it found, replayed in the ordinary test run: whatever the
// bytes, a drawing that reads writes a file that reads back and writes the same file again.
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace dxf {
namespace {

std::vector<std::filesystem::path> fuzzInputs() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"fuzz/dxf/corpus", "fuzz/dxf/found"}) {
        const std::filesystem::path path = std::filesystem::path(KZP_SOURCE_DIR) / folder;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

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
    EXPECT_TRUE(writeDxf(*second.database) == written) << "a second write differs";
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzInput, ::testing::ValuesIn(fuzzInputs()),
                         [](const auto& info) { return test::testNameOf(info.param); });

} // namespace
} // namespace dxf
