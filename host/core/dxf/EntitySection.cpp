// Chunked, multi-threaded parsing of ENTITIES, merged in file order.
#include "host/core/dxf/EntitySection.h"

#include "host/core/dxf/EntityParser.h"
#include "host/core/dxf/RecordReader.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace dxf {
namespace {

// Below this a section is not worth the threads; above it each thread gets at least this much.
constexpr std::size_t kMinChunkBytes = std::size_t{4} << 20;
constexpr unsigned kMaxThreads = 16;

bool isSectionEnd(std::string_view name) {
    return name == "ENDSEC" || name == "SECTION" || name == "EOF";
}

// One chunk's parse: entities from the first record at begin up to the first record starting
// at or after end (or the section's end).
struct Chunk {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t firstLine = 0;
    EntitySectionResult result;
    bool sawSectionEnd = false;
};

void parseChunk(std::string_view text, const ReadContext& context, Chunk& chunk) {
    EntitySectionResult& result = chunk.result;
    TagScanner scanner(text, chunk.begin, chunk.firstLine);
    RecordReader reader(scanner, context, result.warnings);
    EntityParser parser(reader);
    Tag tag;
    while (true) {
        const std::size_t at = scanner.offset();
        if (at >= chunk.end && !scanner.atEnd()) {
            result.endOffset = at;
            result.endLine = scanner.line();
            return;
        }
        if (!scanner.next(tag)) {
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
            result.endOffset = scanner.lastTagOffset();
            result.endLine = tag.line;
            return;
        }
        StagedEntity staged;
        if (parser.parse(tag, staged)) {
            result.entities.push_back(std::move(staged));
        }
        if (scanner.failed()) {
            break;
        }
    }
    if (scanner.failed()) {
        result.error = scanner.error();
        return;
    }
    result.truncated = true;
    result.endOffset = text.size();
    result.endLine = scanner.line();
}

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

// The start of the first line at or after from that begins a record (a "0" line followed by
// a name line); text.size() when there is none.
std::size_t nextRecordStart(std::string_view text, std::size_t from) {
    // Step to a line start.
    if (from > 0 && text[from - 1] != '\n') {
        const void* nl = std::memchr(text.data() + from, '\n', text.size() - from);
        if (nl == nullptr) {
            return text.size();
        }
        from = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
    }
    std::size_t line = from;
    while (line < text.size()) {
        const void* nl = std::memchr(text.data() + line, '\n', text.size() - line);
        if (nl == nullptr) {
            return text.size();
        }
        const std::size_t next =
            static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        if (trimBlanks(text.substr(line, next - 1 - line)) == "0") {
            const void* nl2 = std::memchr(text.data() + next, '\n', text.size() - next);
            const std::size_t end2 =
                nl2 == nullptr
                    ? text.size()
                    : static_cast<std::size_t>(static_cast<const char*>(nl2) - text.data());
            if (isChunkStartName(text.substr(next, end2 - next))) {
                return line;
            }
        }
        line = next;
    }
    return text.size();
}

std::size_t countLines(std::string_view text, std::size_t begin, std::size_t end) {
    return static_cast<std::size_t>(std::count(text.data() + begin, text.data() + end, '\n'));
}

EntitySectionResult parseOneThread(std::string_view text, std::size_t begin, std::size_t firstLine,
                                   const ReadContext& context) {
    Chunk chunk{begin, text.size(), firstLine, {}, false};
    parseChunk(text, context, chunk);
    return std::move(chunk.result);
}

} // namespace

EntitySectionResult readEntitySection(std::string_view text, std::size_t begin,
                                      std::size_t firstLine, const ReadContext& context,
                                      unsigned threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    threads = std::min(threads, kMaxThreads);
    const std::size_t bytes = text.size() - begin;
    const std::size_t count =
        std::min<std::size_t>(threads, std::max<std::size_t>(1, bytes / kMinChunkBytes));
    if (count <= 1) {
        return parseOneThread(text, begin, firstLine, context);
    }

    std::vector<Chunk> chunks(count);
    std::size_t at = begin;
    for (std::size_t i = 0; i < count; ++i) {
        chunks[i].begin = at;
        const std::size_t target = begin + bytes / count * (i + 1);
        at = i + 1 == count ? text.size() : std::max(at, nextRecordStart(text, target));
        chunks[i].end = at;
    }
    // Line numbers of the chunk starts, counted in parallel.
    std::vector<std::size_t> lines(count, 0);
    {
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back(
                [&, i] { lines[i] = countLines(text, chunks[i].begin, chunks[i].end); });
        }
        for (std::thread& w : workers) {
            w.join();
        }
    }
    std::size_t line = firstLine;
    for (std::size_t i = 0; i < count; ++i) {
        chunks[i].firstLine = line;
        line += lines[i];
    }
    {
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < count; ++i) {
            workers.emplace_back([&, i] { parseChunk(text, context, chunks[i]); });
        }
        for (std::thread& w : workers) {
            w.join();
        }
    }

    // Chunks in order up to the one that met the section's end; later ones read past it and
    // are dropped (the caller goes on from the end).
    EntitySectionResult merged;
    std::size_t total = 0;
    for (const Chunk& chunk : chunks) {
        total += chunk.result.entities.size();
    }
    merged.entities.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        Chunk& chunk = chunks[i];
        // A chunk that failed, or that read past the next one's start (a record that did not end
        // where the boundary search thought), is read again in one pass.
        const bool overran = !chunk.sawSectionEnd && !chunk.result.truncated && i + 1 < count &&
                             chunk.result.endOffset != chunks[i + 1].begin;
        if (chunk.result.error || overran) {
            return parseOneThread(text, begin, firstLine, context);
        }
        for (StagedEntity& e : chunk.result.entities) {
            merged.entities.push_back(std::move(e));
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
