// The ENTITIES section parsed in chunks on several threads gives what one thread gives: the
// same entities in the same order, the same warnings, the same first error.
#include "host/core/dxf/DxfReader.h"
#include "tests/host/core/dxf/DrawingSummary.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace dxf
