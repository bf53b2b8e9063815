// bench_sections: the section work of the intersection engine (zoom, crossing selection,
// intersection per segment) over a contour drawing, timed per section, and checked against
// the crossings the GEOS peer dumps for the same sections.
//
//   bench_sections DRAWING.dxf SECTIONS.csv [--layer DGX] [--check DUMP.csv] [--tolerance T]
//
// Prints one line per pass (a cold one, the first over the drawing, and a warm one) with the
// crossing counts and the times per section, the selection's and the intersection's share, the
// thread's processor time per section (less disturbed than the wall time on a loaded machine),
// and with --check one line comparing the cold pass's crossings with the dump: per section the
// same count, and each station (in order) within the tolerance (default 1e-6 m).
#include "SectionCsv.h"
#include "SectionEngine.h"
#include "host/core/db/SpatialIndex.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/EditorContext.h"
#include "platform/codepage/Unicode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string drawing;
    std::string sections;
    std::u16string layer = u"DGX";
    std::string check;
    double tolerance = 1e-6;
};

bool parseOptions(int argc, char** argv, Options& options) {
    if (argc < 3) {
        return false;
    }
    options.drawing = argv[1];
    options.sections = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--layer") {
            options.layer = platform::utf8ToUtf16(argv[i + 1]).text;
        } else if (flag == "--check") {
            options.check = argv[i + 1];
        } else if (flag == "--tolerance") {
            options.tolerance = std::strtod(argv[i + 1], nullptr);
        } else {
            return false;
        }
    }
    return (argc - 3) % 2 == 0;
}

double percentile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
}

struct Pass {
    std::vector<std::vector<bench::Crossing>> crossings;
    std::vector<double> perSection;
    bench::PhaseTimes times;
    bench::SegmentCounts counts;
    double total = 0.0;
    double cpu = 0.0; // this thread's processor time, which a loaded machine disturbs less
};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

Pass runPass(const std::vector<std::vector<AcGePoint2d>>& sections, const std::u16string& layer) {
    Pass pass;
    const double cpuStart = threadCpuSeconds();
    const Clock::time_point begin = Clock::now();
    for (const std::vector<AcGePoint2d>& section : sections) {
        const Clock::time_point start = Clock::now();
        pass.crossings.push_back(bench::intersectSection(section, layer, pass.times, pass.counts));
        pass.perSection.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    pass.total = std::chrono::duration<double>(Clock::now() - begin).count();
    pass.cpu = threadCpuSeconds() - cpuStart;
    return pass;
}

void report(const char* name, const Pass& pass, std::size_t contours) {
    std::size_t crossings = 0;
    double sumStation = 0.0;
    double sumLevel = 0.0;
    for (const auto& section : pass.crossings) {
        crossings += section.size();
        for (const bench::Crossing& c : section) {
            sumStation += c.station;
            sumLevel += c.level;
        }
    }
    const double n = static_cast<double>(std::max<std::size_t>(1, pass.perSection.size()));
    std::printf("host pass=%s entities=%zu sections=%zu segments=%ld selected=%ld crossings=%zu "
                "sum_station=%.3f sum_level=%.3f query_s=%.4f per_section_ms_mean=%.4f "
                "p50=%.4f p95=%.4f max=%.4f selection_ms=%.4f intersection_ms=%.4f "
                "cpu_per_section_ms=%.4f\n",
                name, contours, pass.perSection.size(), pass.counts.segments, pass.counts.selected,
                crossings, sumStation, sumLevel, pass.total, 1e3 * pass.total / n,
                1e3 * percentile(pass.perSection, 0.5), 1e3 * percentile(pass.perSection, 0.95),
                1e3 * percentile(pass.perSection, 1.0), 1e3 * pass.times.selection / n,
                1e3 * pass.times.intersection / n, 1e3 * pass.cpu / n);
}

// Compares with the peer's dump; the number of sections that differ.
std::size_t check(const Pass& pass, const std::vector<std::vector<bench::DumpedCrossing>>& dump,
                  double tolerance) {
    std::size_t differing = 0;
    std::size_t countMismatches = 0;
    double worst = 0.0;
    for (std::size_t s = 0; s < pass.crossings.size(); ++s) {
        const auto& ours = pass.crossings[s];
        static const std::vector<bench::DumpedCrossing> none;
        const auto& theirs = s < dump.size() ? dump[s] : none;
        bool same = ours.size() == theirs.size();
        countMismatches += same ? 0 : 1;
        for (std::size_t i = 0; same && i < ours.size(); ++i) {
            const double d = std::abs(ours[i].station - theirs[i].station);
            worst = std::max(worst, d);
            same = d <= tolerance && std::abs(ours[i].level - theirs[i].level) < 1e-6;
        }
        if (!same) {
            if (differing < 5) {
                std::printf("differs: section %zu: %zu crossings here, %zu in the dump\n", s,
                            ours.size(), theirs.size());
            }
            ++differing;
        }
    }
    std::printf("check sections=%zu differing=%zu count_mismatches=%zu max_station_diff=%.3g "
                "tolerance=%.3g\n",
                pass.crossings.size(), differing, countMismatches, worst, tolerance);
    return differing;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s DRAWING.dxf SECTIONS.csv [--layer NAME] [--check DUMP.csv]"
                     " [--tolerance T]\n",
                     argv[0]);
        return 2;
    }
    const Clock::time_point loadStart = Clock::now();
    dxf::ReadResult read = dxf::readDxfFile(options.drawing);
    if (!read.ok()) {
        std::fprintf(stderr, "cannot read %s\n", options.drawing.c_str());
        return 1;
    }
    AcDbDatabase& database = *read.database;
    const std::size_t entities = database.spatialIndex().size();
    const double load = std::chrono::duration<double>(Clock::now() - loadStart).count();
    const auto sections = bench::readSections(options.sections);
    if (!sections) {
        std::fprintf(stderr, "cannot read %s\n", options.sections.c_str());
        return 1;
    }
    std::printf("host drawing=%s load_and_index_s=%.3f\n", options.drawing.c_str(), load);

    ed::SingleDrawingContext context(&database);
    ed::Editor editor;
    editor.setContext(&context);
    const ed::EditorInstallation installation(editor);
    acdbHostApplicationServices()->setWorkingDatabase(&database);

    const Pass cold = runPass(*sections, options.layer);
    report("cold", cold, entities);
    const Pass warm = runPass(*sections, options.layer);
    report("warm", warm, entities);

    int status = 0;
    if (!options.check.empty()) {
        const auto dump = bench::readDump(options.check);
        if (!dump) {
            std::fprintf(stderr, "cannot read %s\n", options.check.c_str());
            status = 1;
        } else if (check(cold, *dump, options.tolerance) != 0) {
            status = 3;
        }
    }
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    editor.setContext(nullptr);
    return status;
}
