// Reads the entities of an ENTITIES section, split into chunks parsed on several threads.
#pragma once

#include "host/core/dxf/DxfSource.h"
#include "host/core/dxf/ReadContext.h"
#include "host/core/dxf/Staging.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace dxf {

struct EntitySectionResult {
    // In file order: one run per chunk.
    std::vector<EntityRun> entities;
    // The copies of the names the entities refer to.
    std::vector<std::unique_ptr<NamePool>> names;
    Warnings warnings;
    std::optional<Diagnostic> error;
    // Where the group that ended the section starts ("0 ENDSEC", "0 SECTION" or "0 EOF"), and its
    // line; at the source's end when the section has no end (then truncated is true).
    std::size_t endOffset = 0;
    std::size_t endLine = 0;
    bool truncated = false;
};

// Parses entity records from offset begin (the first group after "2 ENTITIES", on line
// firstLine) of the source up to the group that ends the section. threads is the most threads
// to use (0: the machine's); sections under a few megabytes are parsed on the calling thread.
// The result is the same whatever the number of threads: entities in file order, the same
// warnings, and on a failure the error of a parse on one thread.
//
// Each chunk is read through a window of its own (SourceWindow) and its line numbers are
// counted as it is parsed, from its own first line; the merge adds the lines of the chunks
// before it. Names are copied out of the window (NamePool), and a typed INSERT's record text
// is kept (keepInsertRecord), so that nothing refers to a window once it has moved on.
//
// Chunks start at entity boundaries: a line "0" followed by a line that is a record name
// (letters, digits, '_' and '$'). In a well-formed file such a pair is always a group; where
// the file is broken the chunk before fails, or ends elsewhere than the next one starts, and
// the section is parsed again on one thread so that the error is the one the file's order gives.
EntitySectionResult readEntitySection(const DxfSource& source, std::size_t begin,
                                      std::size_t firstLine, const ReadContext& context,
                                      unsigned threads);

// Keeps a typed INSERT's own groups as read (text is what it was parsed from: its begin and
// end are offsets in it), for keeping the INSERT so when its block does not exist.
void keepInsertRecord(StagedEntity& staged, std::string_view text);

} // namespace dxf
