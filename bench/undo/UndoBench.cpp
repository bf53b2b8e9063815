// The undo journal on a large drawing: ERASE ALL and MOVE ALL through the commands as a user runs
// them, then U and REDO, with the time of each and the heap the journal holds after each (glibc's
// bytes in use). Beside them the peer of a journal: an undo that keeps the whole drawing per step,
// as its saved DXF bytes in memory (the time to write them and their size).
//   bench_undo FILE.dxf
#include "host/core/ap/Application.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/draft/DraftingCommands.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "host/core/ed/CommandLine.h"
#include "platform/codepage/Unicode.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// What the commands print goes nowhere: ERASE ALL's "80163 found" is not the benchmark.
class NoCommandLine : public ed::CommandLineSink {
public:
    void write(std::u16string_view /*text*/) override {}
};

// What the program's allocations hold now: the arenas' blocks in use and the blocks of their
// own mappings (large ones).
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

struct Measured {
    double seconds = 0.0;
    long long heapDelta = 0;
};

Measured measure(const std::function<void()>& work) {
    const std::size_t before = heapInUse();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, static_cast<long long>(heapInUse()) - static_cast<long long>(before)};
}

std::size_t liveEntities(const AcDbDatabase& database) {
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database.modelSpaceId()));
    std::size_t live = 0;
    for (const AcDbObjectId id : model->entityIds()) {
        live += id.isErased() ? 0 : 1;
    }
    return live;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.dxf\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path = argv[1];
    const std::size_t beforeReading = heapInUse();
    dxf::ReadResult read = dxf::readDxfFile(path);
    const std::size_t drawingHeap = heapInUse() - beforeReading;
    if (!read.ok()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    NoCommandLine commandLine;
    ap::Application app(ap::HostIdentity{});
    app.editor().setCommandLine(&commandLine);
    const draft::DraftingCommands drafting(app.commands());
    AcApDocument* doc = app.documents().addDocument(std::move(read.database),
                                                    platform::utf8ToUtf16(path.string()).text);
    AcDbDatabase& database = *doc->database();
    const std::size_t entities = liveEntities(database);
    const auto run = [&app](std::u16string_view script) {
        if (!ap::ScriptRunner(app).run(script)) {
            std::fprintf(stderr, "the script failed: %s\n",
                         platform::utf16ToUtf8(script).text.c_str());
        }
    };
    const auto row = [](const char* step, const Measured& m, const std::string& note) {
        std::printf("%-34s %9.3f %+12.1f  %s\n", step, m.seconds,
                    mib(static_cast<double>(m.heapDelta)), note.c_str());
    };
    const auto live = [&] {
        return std::to_string(liveEntities(database)) + " entities drawn";
    };
    const auto journal = [&] {
        return std::to_string(database.undoJournal().changeCount()) + " changes in the journal";
    };

    std::printf("%s: %zu entities in model space, the drawing %.1f MiB of heap\n",
                path.filename().c_str(), entities, mib(static_cast<double>(drawingHeap)));
    std::printf("%-34s %9s %12s  %s\n", "step", "s", "heap MiB", "");
    Measured m = measure([&] { run(u"ERASE\nALL\n\n"); });
    row("ERASE ALL", m,
        live() + ", " + journal() + ", " +
            std::to_string(static_cast<long long>(m.heapDelta) / static_cast<long long>(entities)) +
            " bytes per erased entity");
    m = measure([&] { run(u"U"); });
    row("U", m, live());
    m = measure([&] { run(u"REDO"); });
    row("REDO", m, live());
    m = measure([&] { run(u"U"); });
    row("U", m, live());
    m = measure([&] { run(u"MOVE\nALL\n\n0,0\n10,10"); });
    row("MOVE ALL (forgets the ERASE's redo)", m,
        journal() + ": a copy of each entity's state before");
    m = measure([&] { run(u"U"); });
    row("U", m, "the states put back");
    m = measure([&] { run(u"REDO"); });
    row("REDO", m, "");

    std::string copy;
    m = measure([&] { copy = dxf::writeDxf(database); });
    row("peer: the drawing copied as DXF", m,
        std::to_string(copy.size() / (1024 * 1024)) + " MiB for each step kept so");
    return 0;
}
