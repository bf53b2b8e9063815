// Chunked, multi-threaded parsing of ENTITIES through windows of the source, merged in file
// order.
#include "host/core/dxf/EntitySection.h"

#include "host/core/db/BlockReference.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Shape.h"
#include "host/core/dxf/EntityParser.h"
#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/SourceText.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace dxf {
namespace {

// Below this a section is not worth the threads; above it each chunk has at least this much.
constexpr std::size_t kMinChunkBytes = std::size_t{4} << 20;
constexpr unsigned kMaxThreads = 16;
// Chunks per thread, taken in turn by whichever thread is free: chunks of one size take
// different times (records differ, a thread's core is shared), and with one chunk each the
// threads ended up to a third of the parse apart.
constexpr std::size_t kChunksPerThread = 4;
// A chunk's window: small enough to stay in a core's cache while it is parsed, large enough
// that a record seldom has to be read again after a refill.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
constexpr std::size_t kNoEnd = std::numeric_limits<std::size_t>::max();
// A chunk's entities go in runs of at most this many, each reserved once: a run never grows by
// copying what it holds (a growing array of a whole chunk's entities was copied a dozen times,
// each copy in fresh pages).
constexpr std::size_t kRunEntities = 512;

bool isSectionEnd(std::string_view name) {
    return name == "ENDSEC" || name == "SECTION" || name == "EOF";
}

// One chunk's parse: entities from its first record (begin, or the first record start at or
// after it) up to the first record starting at or after end (or the section's end). Lines are
// counted from 1 at the first record.
struct Chunk {
    std::size_t begin = 0;
    std::size_t end = kNoEnd;
    bool findStart = false;
    // Where the parse started: a record's 0 group.
    std::size_t first = 0;
    EntitySectionResult result;
    bool sawSectionEnd = false;
};

// A record name: letters, digits, '_' and '$', with at least one letter, so that a group code
// (digits only) never passes for one. VERTEX, SEQEND and ATTRIB belong to the record before
// them and never start a chunk.
bool isChunkStartName(std::string_view line) {
    line = trimBlanks(line);
    bool letter = false;
    for (const char c : line) {
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!isLetter && !(c >= '0' && c <= '9') && c != '_' && c != '$') {
            return false;
        }
        letter = letter || isLetter;
    }
    return letter && line != "VERTEX" && line != "SEQEND" && line != "ATTRIB";
}

std::size_t sourceEndOf(const SourceWindow& window) {
    return window.base() + window.sourceEnd();
}

// The bytes from offset to the next line end (without it), and the offset after that end; false
// at the source's end. A line longer than a DXF line is given only in part (it is no "0" line
// and no record name either way).
bool lineAt(SourceWindow& window, std::size_t offset, std::string_view& line, std::size_t& next) {
    for (;;) {
        const std::string_view text = window.text();
        const std::size_t base = window.base();
        if (offset >= base && offset <= base + text.size()) {
            const std::size_t at = offset - base;
            const char* start = text.data() + at;
            const std::size_t rest = text.size() - at;
            if (const void* nl = std::memchr(start, '\n', rest)) {
                const std::size_t length =
                    static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                line = text.substr(at, length);
                next = offset + length + 1;
                return true;
            }
            if (base + text.size() >= sourceEndOf(window)) {
                line = text.substr(at);
                next = offset + rest;
                return rest > 0;
            }
            if (at == 0 && rest > TagScanner::kMaxLineBytes + 2) {
                // An overlong line (no "0" line and no name): stepped over to its end.
                line = {};
                std::size_t skip = base + text.size();
                for (;;) {
                    window.moveTo(skip);
                    const std::string_view part = window.text();
                    if (part.empty()) {
                        next = skip;
                        return true;
                    }
                    if (const void* nl = std::memchr(part.data(), '\n', part.size())) {
                        next =
                            skip +
                            static_cast<std::size_t>(static_cast<const char*>(nl) - part.data()) +
                            1;
                        return true;
                    }
                    skip += part.size();
                }
            }
        }
        window.moveTo(offset);
    }
}

// The first record start at or after from (a line start holding "0" followed by a record name
// line); the source's end when there is none.
std::size_t findRecordStart(SourceWindow& window, std::size_t from) {
    std::string_view line;
    std::size_t at = from;
    if (from > 0) {
        // The first line start at or after from: after the line end at or after from - 1.
        std::size_t next = 0;
        if (!lineAt(window, from - 1, line, next)) {
            return sourceEndOf(window);
        }
        at = next;
    }
    for (;;) {
        std::size_t next = 0;
        if (!lineAt(window, at, line, next)) {
            return sourceEndOf(window);
        }
        if (trimBlanks(line) == "0") {
            std::string_view name;
            std::size_t after = 0;
            if (lineAt(window, next, name, after) && isChunkStartName(name)) {
                return at;
            }
        }
        at = next;
    }
}

// The extents of an entity whose curve is all its geometry, as the database measures those
// of a model-space entity (db::ModelExtents); the others it measures itself.
void measureExtents(StagedEntity& staged) {
    const AcDbEntity* entity = staged.entity.get();
    if (staged.paperSpace || entity == nullptr || entity->shape().isEmpty()) {
        return;
    }
    AcDbExtents extents;
    staged.extents = entity->getGeomExtents(extents) == Acad::eOk ? extents.box() : ge::Box3d();
}

// See StagedEntity::plain.
bool isPlain(const StagedEntity& staged) {
    const AcDbEntity* entity = staged.entity.get();
    return staged.attributes.empty() && staged.seqEnd == nullptr &&
           AcDbBlockReference::cast(entity) == nullptr && AcDb2dPolyline::cast(entity) == nullptr &&
           AcDb3dPolyline::cast(entity) == nullptr && db::KeptEntity::cast(entity) == nullptr;
}

// Parses records from at (a record start, on relative line `line`) in the window; false when
// the scanner starved, with the record to read again in at and line.
bool parseInWindow(SourceWindow& window, const ReadContext& context, Chunk& chunk, NamePool& names,
                   std::size_t& at, std::size_t& line) {
    EntitySectionResult& result = chunk.result;
    window.moveTo(at);
    const std::size_t base = window.base();
    TagScanner scanner(window.text(), at - base, line);
    scanner.setSource(window.sourceEnd(), window.feed());
    RecordReader reader(scanner, context, result.warnings);
    EntityParser parser(reader);
    Tag tag;
    while (true) {
        const std::size_t here = base + scanner.offset();
        if (here >= chunk.end && !scanner.atEnd()) {
            result.endOffset = here;
            result.endLine = scanner.line();
            return true;
        }
        const Warnings::Mark mark = result.warnings.mark();
        const std::size_t recordLine = scanner.line();
        if (!scanner.next(tag)) {
            if (scanner.starved()) {
                at = here;
                line = recordLine;
                return false;
            }
            break;
        }
        if (tag.code != 0) {
            reader.warn(tag.line, u"group " +
                                      number(static_cast<std::size_t>(std::max(tag.code, 0))) +
                                      u" outside an entity is ignored");
            continue;
        }
        const std::string_view name = trimBlanks(tag.value);
        if (isSectionEnd(name)) {
            chunk.sawSectionEnd = true;
            result.endOffset = base + scanner.lastTagOffset();
            result.endLine = tag.line;
            return true;
        }
        StagedEntity staged;
        const bool parsed = parser.parse(tag, staged);
        if (scanner.starved()) {
            result.warnings.rollBack(mark);
            at = here;
            line = recordLine;
            return false;
        }
        if (parsed) {
            staged.layer = names.intern(staged.layer);
            staged.linetype = names.intern(staged.linetype);
            staged.textStyle = names.intern(staged.textStyle);
            staged.block = names.intern(staged.block);
            keepInsertRecord(staged, scanner.text());
            measureExtents(staged);
            staged.plain = isPlain(staged);
            if (result.entities.back().size() == kRunEntities) {
                result.entities.emplace_back().reserve(kRunEntities);
            }
            result.entities.back().push_back(std::move(staged));
        }
        if (scanner.failed()) {
            break;
        }
    }
    if (scanner.failed()) {
        result.error = scanner.error();
        return true;
    }
    result.truncated = true;
    result.endOffset = base + scanner.text().size();
    result.endLine = scanner.line();
    return true;
}

// glibc grows a thread's heap a few pages at a time, and each step (mprotect) takes the
// process's memory-map lock for writing, which stalls the page faults of every other thread: on
// a dozen threads making vertex arrays, the threads waited longer than they parsed. Asking for
// the chunk's likely need at once grows the heap in one step: the first block of that size is
// mapped on its own and, freed, raises glibc's mapping threshold above it; the second then comes
// from the thread's heap, which keeps its size for what the parse makes. Where the allocator
// works otherwise this only costs two allocations.
void growThreadHeap(std::size_t bytes) {
    for (const std::size_t size : {bytes, bytes - bytes / 16}) {
        // Touched, so that the compiler keeps the pair.
        volatile char* block = static_cast<volatile char*>(std::malloc(size));
        if (block != nullptr) {
            block[0] = 0;
        }
        std::free(const_cast<char*>(block));
    }
}

// Grows the calling thread's heap for parsing `text` bytes of entities: more than a contour
// map's entities take (their vertex arrays and objects come to about half of their text);
// untouched, the rest costs no memory. A thread's heap holds at most 64 MiB.
void growHeapFor(std::size_t text) {
    growThreadHeap(std::min(text, std::size_t{48} << 20) * 3 / 4);
}

void parseChunk(const DxfSource& source, const ReadContext& context, Chunk& chunk) {
    SourceWindow window(source, kWindowBytes);
    std::size_t at = chunk.findStart ? findRecordStart(window, chunk.begin) : chunk.begin;
    chunk.first = at;
    std::size_t line = 1;
    NamePool& names = *chunk.result.names.emplace_back(std::make_unique<NamePool>());
    chunk.result.entities.emplace_back().reserve(kRunEntities);
    while (!parseInWindow(window, context, chunk, names, at, line)) {
    }
}

// Counts a chunk's lines from the file's line `firstLine` on instead of from 1.
void shiftLines(EntitySectionResult& result, std::size_t firstLine) {
    const std::size_t delta = firstLine - 1;
    for (EntityRun& run : result.entities) {
        for (StagedEntity& e : run) {
            e.line += delta;
        }
    }
    result.warnings.shiftLines(delta);
    if (result.error && result.error->line > 0) {
        result.error->line += delta;
    }
    result.endLine += delta;
}

EntitySectionResult parseOneThread(const DxfSource& source, std::size_t begin,
                                   std::size_t firstLine, const ReadContext& context) {
    Chunk chunk;
    chunk.begin = begin;
    growHeapFor(source.size() > begin ? source.size() - begin : 0);
    parseChunk(source, context, chunk);
    shiftLines(chunk.result, firstLine);
    return std::move(chunk.result);
}

} // namespace

void keepInsertRecord(StagedEntity& staged, std::string_view text) {
    if (AcDbBlockReference::cast(staged.entity.get()) != nullptr && staged.end > staged.begin &&
        staged.end <= text.size()) {
        staged.recordText.assign(text.substr(staged.begin, staged.end - staged.begin));
    }
}

EntitySectionResult readEntitySection(const DxfSource& source, std::size_t begin,
                                      std::size_t firstLine, const ReadContext& context,
                                      unsigned threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    threads = std::min(threads, kMaxThreads);
    const std::size_t bytes = source.size() > begin ? source.size() - begin : 0;
    const std::size_t count = std::min<std::size_t>(
        threads * kChunksPerThread, std::max<std::size_t>(1, bytes / kMinChunkBytes));
    if (count <= 1 || threads <= 1) {
        return parseOneThread(source, begin, firstLine, context);
    }

    // Each chunk finds its own first record and counts its own lines, all at once.
    std::vector<Chunk> chunks(count);
    for (std::size_t i = 0; i < count; ++i) {
        chunks[i].begin = begin + bytes / count * i;
        chunks[i].end = i + 1 == count ? kNoEnd : begin + bytes / count * (i + 1);
        chunks[i].findStart = i > 0;
    }
    {
        // Each thread takes the next chunk not yet taken, in file order, until none is left.
        std::atomic<std::size_t> next{0};
        const std::size_t threadCount = std::min<std::size_t>(threads, count);
        const auto work = [&] {
            // Once per thread, for its share: each growth takes the memory-map lock.
            growHeapFor(bytes / threadCount);
            for (std::size_t i = next++; i < count; i = next++) {
                parseChunk(source, context, chunks[i]);
            }
        };
        std::vector<std::thread> workers;
        for (std::size_t i = 1; i < threadCount; ++i) {
            workers.emplace_back(work);
        }
        work();
        for (std::thread& w : workers) {
            w.join();
        }
    }

    // Chunks in order up to the one that met the section's end; later ones read past it and
    // are dropped (the caller goes on from the end).
    EntitySectionResult merged;
    std::size_t line = firstLine;
    for (std::size_t i = 0; i < count; ++i) {
        Chunk& chunk = chunks[i];
        // A chunk that failed, or that ended elsewhere than the next one starts (a record that
        // did not end where the boundary search thought), is read again in one pass.
        const bool overran = !chunk.sawSectionEnd && !chunk.result.truncated && i + 1 < count &&
                             chunk.result.endOffset != chunks[i + 1].first;
        if (chunk.result.error || overran) {
            return parseOneThread(source, begin, firstLine, context);
        }
        const std::size_t chunkLines = chunk.result.endLine - 1;
        shiftLines(chunk.result, line);
        line += chunkLines;
        for (EntityRun& run : chunk.result.entities) {
            merged.entities.push_back(std::move(run));
        }
        for (std::unique_ptr<NamePool>& names : chunk.result.names) {
            merged.names.push_back(std::move(names));
        }
        merged.warnings.append(std::move(chunk.result.warnings));
        merged.endOffset = chunk.result.endOffset;
        merged.endLine = chunk.result.endLine;
        merged.truncated = chunk.result.truncated;
        if (chunk.sawSectionEnd || chunk.result.truncated) {
            break;
        }
    }
    return merged;
}

} // namespace dxf
