// The ENTITIES section parsed in chunks on several threads gives what one thread gives: the
// same entities in the same order, the same warnings, the same first error.
#include "host/core/dxf/DxfReader.h"
#include "tests/host/core/dxf/DrawingSummary.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace dxf {
namespace {

// A drawing big enough for several chunks (over 16 MB): lightweight and heavy polylines (whose
// VERTEX records a chunk must never start at), lines and texts, some on layers the table lacks
// (a warning each), then an OBJECTS section that follows ENTITIES.
std::string bigDrawing(std::size_t entities, const std::string& objects = "") {
    std::ostringstream out;
    out << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n";
    out << "  0\nSECTION\n  2\nENTITIES\n";
    std::size_t handle = 0x100;
    for (std::size_t i = 0; i < entities; ++i) {
        const double x = static_cast<double>(i) * 0.5;
        switch (i % 4) {
        case 0:
            out << "  0\nLWPOLYLINE\n  5\n"
                << std::hex << handle++ << std::dec
                << "\n100\nAcDbEntity\n  8\nDGX\n100\nAcDbPolyline\n 90\n40\n 70\n0\n 38\n"
                << i << ".0\n";
            for (int v = 0; v < 40; ++v) {
                out << " 10\n" << x + v << ".25\n 20\n" << v * 3 << ".125\n";
            }
            break;
        case 1:
            out << "  0\nPOLYLINE\n  5\n"
                << std::hex << handle++ << std::dec << "\n  8\nDGX\n 66\n1\n 10\n0\n 20\n0\n 30\n"
                << i << ".5\n 70\n0\n";
            for (int v = 0; v < 20; ++v) {
                out << "  0\nVERTEX\n  5\n"
                    << std::hex << handle++ << std::dec << "\n  8\nDGX\n 10\n"
                    << x << "\n 20\n"
                    << v << "\n 30\n0\n";
            }
            out << "  0\nSEQEND\n  5\n" << std::hex << handle++ << std::dec << "\n  8\nDGX\n";
            break;
        case 2:
            out << "  0\nLINE\n  5\n"
                << std::hex << handle++ << std::dec << "\n  8\nL" << i % 7 << "\n 10\n"
                << x << "\n 20\n1.5\n 30\n0\n 11\n"
                << x + 1 << "\n 21\n2.5\n 31\n0\n";
            break;
        default:
            out << "  0\nTEXT\n  5\n"
                << std::hex << handle++ << std::dec << "\n  8\nDGX\n 10\n"
                << x << "\n 20\n0\n 30\n0\n 40\n2.5\n  1\nT" << i << "\n";
        }
    }
    out << "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n" << objects << "  0\nENDSEC\n  0\nEOF\n";
    return out.str();
}

std::string warningsOf(const ReadResult& r) {
    std::string out;
    for (const Diagnostic& w : r.warnings) {
        out += std::to_string(w.line) + ": " + textOf(w.message) + "\n";
    }
    return out;
}

constexpr std::size_t kEntities = 60000;

TEST(EntitySection, ChunksOnThreadsReadWhatOneThreadReads) {
    const std::string text = bigDrawing(kEntities);
    ASSERT_GT(text.size(), std::size_t{16} << 20);
    const ReadResult one = readDxf(text, ReadOptions{1});
    ASSERT_TRUE(one.ok());
    const test::DrawingSummary expected = test::summarize(*one.database);
    EXPECT_EQ(expected.entities.size(), kEntities);
    for (const unsigned threads : {2u, 5u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadResult many = readDxf(text, ReadOptions{threads});
        ASSERT_TRUE(many.ok());
        EXPECT_EQ(test::compare(expected, test::summarize(*many.database)), "");
        EXPECT_EQ(warningsOf(many), warningsOf(one));
    }
}

TEST(EntitySection, TheFirstErrorIsTheSameOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        std::string text;
    };
    std::string late = bigDrawing(kEntities);
    // A broken coordinate three quarters in, inside some chunk but the first.
    const std::size_t at = late.find(" 10\n", late.size() * 3 / 4);
    late.replace(at, 4, " 10\nnan\n 10\n");
    const Case cases[] = {
        {"a bad coordinate late in ENTITIES", late},
        {"a bad number in OBJECTS, after ENTITIES",
         bigDrawing(kEntities, "  0\nDICTIONARY\n  5\nA\n 40\nnot a number\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult one = readDxf(c.text, ReadOptions{1});
        ASSERT_FALSE(one.ok());
        for (const unsigned threads : {3u, 16u}) {
            const ReadResult many = readDxf(c.text, ReadOptions{threads});
            ASSERT_FALSE(many.ok());
            EXPECT_EQ(many.error->line, one.error->line);
            EXPECT_EQ(textOf(many.error->message), textOf(one.error->message));
        }
    }
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A lightweight polyline of more bytes than a chunk's window holds: read across refills, and
// again from its start when the window moves on.
std::string longPolyline(int vertices) {
    std::ostringstream out;
    out << "  0\nLWPOLYLINE\n  5\nFFFFF\n100\nAcDbEntity\n  8\nLONG\n100\nAcDbPolyline\n 90\n"
        << vertices << "\n 70\n0\n";
    for (int v = 0; v < vertices; ++v) {
        out << " 10\n" << v << ".0625\n 20\n" << -v << ".5\n";
    }
    return out.str();
}

TEST(EntitySection, AFileReadInWindowsGivesWhatTheBytesInMemoryGive) {
    std::string text = bigDrawing(kEntities);
    // Two records far longer than a window (1 MiB), one in the first and one in a later chunk.
    const std::size_t early = text.find("  0\nLINE\n", 1000);
    text.insert(early, longPolyline(120000));
    const std::size_t late = text.find("  0\nLINE\n", text.size() * 2 / 3);
    text.insert(late, longPolyline(90000));
    const std::filesystem::path path = test::scratchFolder() / "big.dxf";
    writeFile(path, text);
    const ReadResult memory = readDxf(text, ReadOptions{1});
    ASSERT_TRUE(memory.ok());
    const test::DrawingSummary expected = test::summarize(*memory.database);
    for (const unsigned threads : {1u, 3u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadResult file = readDxfFile(path, ReadOptions{threads});
        ASSERT_TRUE(file.ok()) << textOf(file.error->message);
        EXPECT_EQ(test::compare(expected, test::summarize(*file.database)), "");
        EXPECT_EQ(warningsOf(file), warningsOf(memory));
    }

    // Cut short inside a long record: the error of the same bytes in memory.
    const std::string cut = text.substr(0, late + 1500000);
    writeFile(path, cut);
    const ReadResult cutInMemory = readDxf(cut, ReadOptions{1});
    ASSERT_FALSE(cutInMemory.ok());
    for (const unsigned threads : {1u, 16u}) {
        SCOPED_TRACE(threads);
        const ReadResult file = readDxfFile(path, ReadOptions{threads});
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(*file.error, *cutInMemory.error);
        EXPECT_NE(textOf(file.error->message).find("(truncated)"), std::string::npos);
    }
}

// Another program cuts the file to half its length while the reader is in it (just after the
// reader opened it, as inotify tells the other process). A mapped file ends the process with
// SIGBUS here; the reader gives the error of a file that was that short from the start.
TEST(EntitySection, AFileCutShortByAnotherProcessWhileItIsReadIsReadAsCutShort) {
    const std::string text = bigDrawing(kEntities);
    const std::filesystem::path path = test::scratchFolder() / "shrinking.dxf";
    writeFile(path, text);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t cutter = ::fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0) {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        const bool watching = ::inotify_add_watch(watch, path.c_str(), IN_OPEN) >= 0;
        const char go = watching ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &go, 1);
        alignas(inotify_event) char event[sizeof(inotify_event) + 256];
        const bool opened = watching && ::read(watch, event, sizeof event) > 0;
        ::usleep(2000);
        const bool cut =
            opened && ::truncate(path.c_str(), static_cast<off_t>(text.size() / 2)) == 0;
        ::_exit(cut ? 0 : 1);
    }
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(go, 'y');
    // One thread: the reader is still in the first part of the file when it is cut.
    const ReadResult result = readDxfFile(path, ReadOptions{1});
    int status = 0;
    ASSERT_EQ(::waitpid(cutter, &status, 0), cutter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::filesystem::file_size(path), text.size() / 2);
    const ReadResult cutFromTheStart = readDxf(text.substr(0, text.size() / 2), ReadOptions{1});
    ASSERT_FALSE(cutFromTheStart.ok());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, *cutFromTheStart.error) << textOf(result.error->message);
}

} // namespace
} // namespace dxf
