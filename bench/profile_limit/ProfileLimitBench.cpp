// bench_profile_limit: the largest profile drawing the settings allow. A straight section whose
// distance row has the most ticks and whose frame the most elevation bands one drawing makes
// (kMaxIntervalsPerLoop each: 0.5 m ticks and 1 m bands, every base row on), drawn by
// GenerateProfile and placed by the drag, then the drawing saved as DXF; and the settings one
// interval beyond, which the drawing refuses.
//
//   bench_profile_limit [--runs R] [--out FOLDER]
//
// Prints one line per run: the entities made, the wall time of GenerateProfile and of the save,
// the file's size, and the process's peak memory so far; the last line says whether the next
// count was refused.
#include "host/core/ap/Application.h"
#include "host/core/dxf/DxfWriter.h"
#include "host/core/ed/ScriptSource.h"
#include "plugin/frame/DocData.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/ProfileLayout.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

constexpr double kTick = 0.5; // m, the distance interval
constexpr double kBand = 1.0; // m, the elevation interval

CDataStruct endpoint(double dist, double high, double x) {
    CDataStruct point;
    point.dDist = dist;
    point.dHigh = high;
    point.pt = {x, 0, 0};
    point.nType = kEndpoint;
    point.bMark = 1;
    return point;
}

// A section with `intervals` distance ticks (W / 2s) and as many elevation bands (H / 2t), at
// the drawing tab's scales (1:1000 along, 1:500 up), every base row on.
void largestSettings(CDocData& data, double intervals) {
    const double length = 2.0 * intervals * kTick;
    data.vecData = {endpoint(0, 100, 0), endpoint(length, 100 + length / 1000, length)};
    data.XYScale = 1000;
    data.XScale = 1000;
    data.YScale = 500;
    data.txtX = kTick;
    data.txtY = kBand;
    data.dFrameBottom = 0;
    data.dFrameTop = (2.0 * intervals - 1.0) * kBand;
    data.bXScale = 1;
    data.bDistAndHigh = 1;
    data.bDirection = 1;
}

std::size_t modelSpaceSize(AcDbDatabase& database) {
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return 0;
    }
    const std::size_t count = model->entityIds().size();
    model->close();
    return count;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::filesystem::path out = std::filesystem::temp_directory_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs") {
            runs = std::atoi(argv[i + 1]);
        } else if (flag == "--out") {
            out = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: bench_profile_limit [--runs R] [--out FOLDER]\n");
            return 2;
        }
    }
    ap::Application host{ap::HostIdentity{}};
    host.documents().addReactor(&g_DocData);
    std::printf("limit: %.0f intervals per loop (%.0f m at %.1f m ticks, %.0f m of frame at %.0f m "
                "bands)\n",
                kMaxIntervalsPerLoop, 2 * kMaxIntervalsPerLoop * kTick, kTick,
                2 * kMaxIntervalsPerLoop * kBand, kBand);
    for (int run = 0; run < runs; ++run) {
        AcApDocument* document = host.documents().newDocument();
        AcDbDatabase& database = *document->database();
        largestSettings(docData(), kMaxIntervalsPerLoop);
        ed::ScriptSource drag(u"0,0\n");
        host.editor().setInputSource(&drag);
        const Clock::time_point start = Clock::now();
        CDrawProfile().GenerateProfile();
        const double drawing = secondsSince(start);
        host.editor().setInputSource(nullptr);
        const std::size_t entities = modelSpaceSize(database);
        const std::filesystem::path file = out / "bench_profile_limit.dxf";
        const Clock::time_point saveStart = Clock::now();
        const dxf::WriteResult saved = dxf::writeDxfFile(database, file);
        const double saving = secondsSince(saveStart);
        if (entities == 0 || !saved.ok()) {
            std::fprintf(stderr, "run %d: %s\n", run + 1,
                         entities == 0 ? "nothing was drawn" : "the save failed");
            return 1;
        }
        std::printf("run %d: %zu entities, GenerateProfile %.3f s, save %.3f s (%.1f MiB), peak "
                    "%.0f MiB\n",
                    run + 1, entities, drawing, saving,
                    static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0),
                    peakMiB());
        std::filesystem::remove(file);
        host.documents().closeDocument(document);
    }
    CDocData beyond;
    largestSettings(beyond, kMaxIntervalsPerLoop + 1);
    const ProfileLayoutResult refused = MakeProfileLayout(beyond);
    std::printf("one interval beyond: %s\n",
                refused.layout ? "drawn (the limit does not hold)" : "refused");
    return refused.layout ? 1 : 0;
}
