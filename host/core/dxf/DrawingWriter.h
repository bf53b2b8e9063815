// Writes the sections of one drawing, from HEADER to EOF.
#pragma once

#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/KeptObject.h"
#include "host/core/dxf/EntityWriter.h"
#include "host/core/dxf/ObjectLinks.h"
#include "host/core/dxf/WriteContext.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace dxf {

// The layouts (LAYOUT objects and the dictionary that names them) a drawing of R2000 or later
// needs and does not have, and the root dictionary of R13 and later: planned before anything is
// written, so that the block records can name their layouts.
struct GeneratedObjects {
    // The root dictionary is made when the drawing has none.
    AcDbHandle root;
    AcDbHandle groups;
    // The layout dictionary and one LAYOUT per layout block, when the drawing has none.
    AcDbHandle layouts;
    struct Layout {
        AcDbHandle handle;
        AcDbObjectId block;
        std::u16string name;
        int order = 0;
    };
    std::vector<Layout> layoutObjects;
    // The root dictionary read from the file, which gets the layout dictionary's entry.
    const db::KeptObject* fileRoot = nullptr;
};

class DrawingWriter {
public:
    DrawingWriter(const AcDbDatabase& database, TagWriter& out, DxfVersion version);

    void write();
    // Whether every handle the writer gave out lies below the $HANDSEED it wrote.
    bool handlesBelowSeed() const { return context_.nextFresh <= handseed_; }
    // What was written other than it is held: links of kept objects repaired or dropped.
    const std::vector<Diagnostic>& warnings() const { return links_->warnings(); }

private:
    const db::KeptObject* findKeptTable(std::u16string_view name) const;
    void planObjects();
    void header();
    void classes();
    void tables();
    void keptTable(std::u16string_view name, int handleCode);
    void writeKeptTable(const db::KeptObject& table, std::u16string_view name, int handleCode);
    void keptTableHead(const db::KeptObject& table, std::u16string_view name, std::size_t count);
    void generatedTable(std::u16string_view name);
    void typedTableHead(const AcDbSymbolTable& table, std::u16string_view name, std::size_t count);
    void linetypes();
    void layers();
    void styles();
    void blockRecords();
    void blocks();
    void entities();
    void objects();
    void keptSections();
    std::u16string blockNameForVersion(const AcDbBlockTableRecord& block) const;
    AcDbHandle layoutOf(AcDbObjectId block) const;

    const AcDbDatabase& db_;
    TagWriter& out_;
    DxfVersion version_;
    AcDbHandle handseed_;
    WriteContext context_;
    EntityWriter entities_;
    RecordWriter record_;
    GeneratedObjects generated_;
    std::optional<ObjectLinks> links_;
};

// How many records without a handle the writer meets (vertices, SEQEND, ATTRIB, BLOCK and
// ENDBLK records) when it writes version, each of which it gives a new one.
std::uint64_t recordsWithoutHandles(const AcDbDatabase& database, DxfVersion version);

} // namespace dxf
