// Every real and terrain drawing: read, write, read again gives the same drawing, the second
// write repeats the first byte for byte, and two programs we did not write accept the file
// (ezdxf's recover loader and audit, and its plain loader where it reads the original;
// LibreCAD's dxf2pdf).
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "tests/host/core/dxf/DrawingSummary.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dxf {
namespace {

using test::quote;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::filesystem::path> roundTripFiles() {
    std::vector<std::filesystem::path> files = test::sharedDrawings();
    for (const char* fixture : {"gbk_r2000.dxf", "block_record_in_blocks.dxf", "dangling_links.dxf",
                                "spline_without_knots.dxf"}) {
        files.push_back(test::fixture(fixture));
    }
    // Solids, traces, faces, hatches and dimensions, kept as read.
    files.push_back(std::filesystem::path(KZP_SOURCE_DIR) / "tests/fixtures/drawings" /
                    "fills_and_dimensions.dxf");
    return files;
}

class RoundTrip : public ::testing::TestWithParam<std::filesystem::path> {
protected:
    // Reads the drawing, writes it into the scratch folder, returns the written path.
    std::filesystem::path writeOnce(ReadResult& first) {
        first = readDxfFile(GetParam());
        EXPECT_TRUE(first.ok()) << (first.error ? textOf(first.error->message) : "");
        const std::filesystem::path folder = test::scratchFolder("written");
        const std::filesystem::path written = folder / GetParam().filename();
        if (first.ok()) {
            const WriteResult w = writeDxfFile(*first.database, written);
            EXPECT_TRUE(w.ok()) << (w.error ? textOf(w.error->message) : "");
        }
        return written;
    }
};

TEST_P(RoundTrip, ReadingItsOwnOutputGivesTheSameDrawing) {
    ReadResult first;
    const std::filesystem::path written = writeOnce(first);
    ASSERT_TRUE(first.ok());
    const ReadResult second = readDxfFile(written);
    ASSERT_TRUE(second.ok()) << textOf(second.error->message) << " at line " << second.error->line;
    const std::string differences =
        test::compare(test::summarize(*first.database), test::summarize(*second.database));
    EXPECT_EQ(differences, "");
    // Nothing left to repair in a file we wrote.
    for (const Diagnostic& w : second.warnings) {
        ADD_FAILURE() << "warning reading our own file, line " << w.line << ": "
                      << textOf(w.message);
    }
    const std::filesystem::path again =
        written.parent_path() / ("again" + written.extension().string());
    ASSERT_TRUE(writeDxfFile(*second.database, again).ok());
    EXPECT_TRUE(fileText(written) == fileText(again)) << "a second write differs from the first";
}

TEST_P(RoundTrip, EzdxfReadsAndAuditsItWithoutProblems) {
    ReadResult first;
    const std::filesystem::path written = writeOnce(first);
    ASSERT_TRUE(first.ok());
    const std::filesystem::path checker =
        std::filesystem::path(KZP_SOURCE_DIR) / "tests/host/core/dxf/check_ezdxf.py";
    const test::CommandResult result =
        test::run("/usr/bin/python3 " + quote(checker) + " --original " + quote(GetParam()) + " " +
                  quote(written));
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_P(RoundTrip, LibreCadPrintsItToPdf) {
    ReadResult first;
    const std::filesystem::path written = writeOnce(first);
    ASSERT_TRUE(first.ok());
    // dxf2pdf names its output after the drawing, in the target folder.
    const std::filesystem::path folder = written.parent_path() / "pdf";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pdf = folder / written.filename().replace_extension(".pdf");
    const test::CommandResult result =
        test::run("QT_QPA_PLATFORM=offscreen timeout 120 librecad dxf2pdf -a -t " + quote(folder) +
                  " " + quote(written));
    EXPECT_EQ(result.status, 0) << result.output;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << result.output;
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drawings, RoundTrip, ::testing::ValuesIn(roundTripFiles()),
                         [](const auto& info) { return test::testNameOf(info.param); });

} // namespace
} // namespace dxf
