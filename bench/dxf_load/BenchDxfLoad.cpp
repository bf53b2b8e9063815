// Loads a DXF drawing with the host's reader and reports time, throughput and resident memory
// per polyline vertex once the drawing is loaded (the file's mapping released).
//   bench_dxf_load FILE [THREADS]
#include "host/core/db/BlockTable.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/dxf/DxfReader.h"
#include "platform/codepage/Unicode.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Resident set of the process now, in bytes (/proc/self/statm, second field, in pages).
std::size_t residentBytes() {
    // Both values start at zero, so if the file cannot be read the function returns 0. The first
    // field has to be read to reach the second, and the page count is scaled by the system's page
    // size: 1000 pages of 4096 bytes give 4096000.
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The vertices are those of the three polyline kinds alone, while entities takes in everything in
// model space.
struct Counts {
    std::size_t polylines = 0;
    std::size_t vertices = 0;
    std::size_t entities = 0;
};

Counts count(const AcDbDatabase& database) {
    Counts c;
    const auto* space = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database.modelSpaceId()));
    for (const AcDbObjectId id : space->entityIds()) {
        const AcDbObject* object = AcDbDatabase::peek(id);
        // Counted before the casts, so lines, texts and other kinds are included too.
        ++c.entities;
        if (const auto* light = AcDbPolyline::cast(object)) {
            ++c.polylines;
            c.vertices += light->numVerts();
        } else if (const auto* heavy = AcDb2dPolyline::cast(object)) {
            ++c.polylines;
            c.vertices += heavy->numVerts();
        } else if (const auto* space3d = AcDb3dPolyline::cast(object)) {
            ++c.polylines;
            c.vertices += space3d->numVerts();
        }
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE.dxf [THREADS]\n", argv[0]);
        return 2;
    }
    // Stays 0 when the argument is absent or does not start with a number, since from_chars leaves
    // its target unchanged on failure; "4x" gives 4.
    unsigned threads = 0;
    if (argc == 3) {
        std::from_chars(argv[2], argv[2] + std::char_traits<char>::length(argv[2]), threads);
    }
    const std::filesystem::path path = argv[1];
    // Taken before the read, so that the growth leaves out what the process already held.
    const std::size_t before = residentBytes();
    const auto start = std::chrono::steady_clock::now();
    const dxf::ReadResult result = dxf::readDxfFile(path, dxf::ReadOptions{threads});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.ok()) {
        std::fprintf(stderr, "cannot read %s: line %zu: %s\n", argv[1], result.error->line,
                     platform::utf16ToUtf8(result.error->message).text.c_str());
        return 1;
    }
    // Measured while result still owns the database, and before count walks it.
    const std::size_t after = residentBytes();
    const Counts c = count(*result.database);
    // Decimal megabytes, for the throughput; the memory figures below are in units of 2^20 bytes.
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    // The whole growth is divided by the polyline vertices, so other entities raise the figure:
    // 64000000 bytes over 2000000 vertices give 32.00. A drawing without polylines reports 0.
    const double perVertex =
        c.vertices > 0 ? static_cast<double>(after - before) / static_cast<double>(c.vertices)
                       : 0.0;
    std::printf("ours load_s=%.4f MBps=%.0f bytes_per_vertex=%.2f rss_growth_MiB=%.1f "
                "rss_MiB=%.1f vertices=%zu polylines=%zu entities=%zu warnings=%zu\n",
                seconds, megabytes / seconds, perVertex,
                static_cast<double>(after - before) / (1 << 20),
                static_cast<double>(after) / (1 << 20), c.vertices, c.polylines, c.entities,
                result.warnings.size());
    return 0;
}
