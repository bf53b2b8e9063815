// Reads the sections of a DXF file, in the order they come, into a staged drawing.
#pragma once

#include "host/core/dxf/DxfSource.h"
#include "host/core/dxf/ReadContext.h"
#include "host/core/dxf/RecordReader.h"
#include "host/core/dxf/SourceText.h"
#include "host/core/dxf/Staging.h"

#include <optional>
#include <string_view>

namespace dxf {

// The top level of a file: SECTION ... ENDSEC pairs, repeated or unbalanced as real files have
// them, up to EOF (what follows it is ignored). Header variables outside HEADER are taken with
// a warning. The version and the code page are settled once the header has been read; the
// parts before it are decoded with the default code page.
//
// The staged drawing refers to the reader's text (SourceText): the reader must outlive it.
class SectionReader {
public:
    SectionReader(const DxfSource& source, unsigned threads, Warnings& warnings);

    // false on a failure: error() says where.
    bool read(StagedDrawing& drawing);
    const Diagnostic& error() const { return error_; }
    const ReadContext& context() const { return context_; }

private:
    bool fail(const Diagnostic& error);
    void readHeader(StagedDrawing& drawing, bool inSection);
    void settleVersion(const StagedDrawing& drawing);
    void readClasses(StagedDrawing& drawing);
    bool readTables(StagedDrawing& drawing);
    bool readBlocks(StagedDrawing& drawing);
    bool readBlock(const Tag& start, StagedDrawing& drawing);
    bool readEntities(StagedDrawing& drawing);
    void readObjects(StagedDrawing& drawing);
    void readUnknownSection(std::u16string name, StagedDrawing& drawing);
    // Ends a section at a 0 group: true for ENDSEC (consumed); SECTION and EOF end it too, with
    // a warning, and are left for the top level.
    bool endsSection(const Tag& tag);
    void skipRecord();
    bool truncatedIn(std::string_view section);

    const DxfSource& source_;
    SourceText text_;
    unsigned threads_;
    Warnings& warnings_;
    TagScanner scanner_;
    ReadContext context_;
    RecordReader reader_;
    Diagnostic error_;
    bool failed_ = false;
    bool sawSection_ = false;
    bool versionSettled_ = false;
};

} // namespace dxf
