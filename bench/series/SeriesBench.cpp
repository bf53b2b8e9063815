// bench_series: KZPSERIES with 200 stations along a straight centre line across a contour
// drawing, run through the command as a user runs it, then the U that takes the series back.
//
//   bench_series DRAWING.dxf [--stations N] [--width W]
//
// The centre line is the diagonal of the drawing's extents less 5 % at each end, drawn on its own
// layer; the interval is its length / (N - 0.5), so that the stations are exactly N (the first at
// its start), each section reaching W metres to the left and to the right (default 500). The
// drawing settings are the record's defaults with the frame range computed per section, as the
// command does. Prints the load, then the series (wall time, per station, sections and profiles
// drawn, entities made, the command's summary) and the U (wall time, entities left).
#include "host/core/ap/Application.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/db/BlockTable.h"
#include "host/core/draft/DraftingCommands.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/CommandLine.h"
#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/tools/ToolsApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The command's lines (one per station) kept, for its closing line.
class KeptCommandLine : public ed::CommandLineSink {
public:
    void write(std::u16string_view text) override { kept.append(text); }
    // The command's summary, "命令:横断面 ...", without its line break.
    std::string summary() const {
        const std::size_t at = kept.rfind(u"命令:横断面");
        if (at == std::u16string::npos) {
            return "(no summary)";
        }
        const std::size_t end = kept.find(u'\n', at);
        return platform::utf16ToUtf8(kept.substr(at, end - at)).text;
    }
    std::u16string kept;
};

std::size_t liveEntities(AcDbDatabase& database) {
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return 0;
    }
    std::size_t count = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (model->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            ++count;
        }
        delete it;
    }
    model->close();
    return count;
}

bool drawCentreLine(AcDbDatabase& database, const AcGePoint2d& from, const AcGePoint2d& to) {
    const DocumentLock lock;
    auto* line = new AcDbLine(AcGePoint3d(from.x, from.y, 0), AcGePoint3d(to.x, to.y, 0));
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete line;
        return false;
    }
    const bool appended = model->appendAcDbEntity(line) == Acad::eOk;
    if (appended) {
        line->close();
    } else {
        delete line;
    }
    model->close();
    return appended;
}

std::string text(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: bench_series DRAWING.dxf [--stations N] [--width W]\n");
        return 2;
    }
    int stations = 200;
    double width = 500.0;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--stations") {
            stations = std::atoi(argv[i + 1]);
        } else if (flag == "--width") {
            width = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (stations < 1 || !(width > 0.0)) {
        std::fprintf(stderr, "the stations must be at least 1 and the width positive\n");
        return 2;
    }

    KeptCommandLine commandLine;
    ap::Application host(ap::HostIdentity{});
    host.editor().setCommandLine(&commandLine);
    host.documents().addReactor(&g_DocData);
    const draft::DraftingCommands drafting(host.commands());
    CKZPToolsApp tools;
    tools.dispatch(AcRx::kInitAppMsg, nullptr);

    const Clock::time_point loadStart = Clock::now();
    dxf::ReadResult read = dxf::readDxfFile(argv[1]);
    if (!read.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1],
                     read.error ? platform::utf16ToUtf8(read.error->message).text.c_str() : "");
        return 1;
    }
    AcDbDatabase& database = *read.database;
    database.updateExt(true);
    const AcGePoint3d lo = database.extmin();
    const AcGePoint3d hi = database.extmax();
    host.documents().addDocument(std::move(read.database), platform::utf8ToUtf16(argv[1]).text);
    std::printf("drawing %s: load %.3f s, %zu entities\n", argv[1], secondsSince(loadStart),
                liveEntities(database));

    const AcGeVector2d span(hi.x - lo.x, hi.y - lo.y);
    const AcGePoint2d from = AcGePoint2d(lo.x, lo.y) + span * 0.05;
    const AcGePoint2d to = AcGePoint2d(lo.x, lo.y) + span * 0.95;
    if (!drawCentreLine(database, from, to)) {
        std::fprintf(stderr, "the centre line cannot be drawn\n");
        return 1;
    }
    const double length = from.distanceTo(to);
    const double interval = length / (stations - 0.5);
    // Picked a little along the line, in a small window around the pick, so that the pick box
    // takes the centre line and no contour.
    const AcGePoint2d pick = from + (to - from) * 0.01;
    const std::string script = "ZOOM W " + text(pick.x - 10) + "," + text(pick.y - 10) + " " +
                               text(pick.x + 10) + "," + text(pick.y + 10) + "\nkzpseries\n" +
                               text(pick.x) + "," + text(pick.y) + "\n" + text(interval) + "\n" +
                               text(width) + "\n" + text(width) + "\n0\nN\n";
    const std::size_t before = liveEntities(database);
    Clock::time_point start = Clock::now();
    const bool ran = ap::ScriptRunner(host).run(platform::utf8ToUtf16(script).text);
    const double seriesSeconds = secondsSince(start);
    const std::size_t after = liveEntities(database);
    if (!ran || after == before) {
        std::fprintf(stderr, "the series drew nothing\n");
        return 1;
    }
    std::printf("series: %d stations every %.3f m along %.1f m, sections %.0f m wide: %.3f s "
                "(%.1f ms per station), %zu entities made; %s\n",
                stations, interval, length, 2 * width, seriesSeconds,
                1000.0 * seriesSeconds / stations, after - before, commandLine.summary().c_str());

    start = Clock::now();
    ap::ScriptRunner(host).run(u"U\n");
    const double undoSeconds = secondsSince(start);
    std::printf("U: %.3f s, %zu entities left (%zu before the series)\n", undoSeconds,
                liveEntities(database), before);
    tools.dispatch(AcRx::kUnloadAppMsg, nullptr);
    return 0;
}
