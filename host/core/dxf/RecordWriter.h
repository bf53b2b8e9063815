// Writes one record (entity, table entry, object) with its kept groups back in their places.
#pragma once

#include "host/core/db/DxfTag.h"
#include "host/core/db/Handle.h"
#include "host/core/dxf/DxfVersion.h"
#include "host/core/dxf/TagWriter.h"

#include <span>
#include <string_view>
#include <vector>

namespace dxf {

// Whether a 102 group with this value opens an application group ("{name", blanks before it
// allowed), as the reader takes it; any other 102 closes the group that is open.
bool opensApplicationGroup(std::u16string_view value);

// The kept groups of a typed record split where they were read: the application groups that
// lead them, a run per subclass marker (the groups before the first marker in a run without
// one), and the extended data.
class KeptLayout {
public:
    struct Run {
        std::u16string_view marker;
        std::span<const db::DxfTag> tags;
    };

    explicit KeptLayout(const db::TagList* kept);

    std::span<const db::DxfTag> head() const { return head_; }
    const std::vector<Run>& runs() const { return runs_; }
    std::span<const db::DxfTag> xdata() const { return xdata_; }
    // Whether any kept group (outside the extended data) has this code.
    bool has(int code) const;

private:
    std::span<const db::DxfTag> head_;
    std::vector<Run> runs_;
    std::span<const db::DxfTag> xdata_;
};

// One typed record: begin() writes the record name, handle, leading application groups and the
// owner; subclass() a marker followed, on the next subclass() or end(), by the kept groups
// read under that marker; end() the runs of markers the class does not write and the extended
// data. Before R13 there are no markers and no owners: the kept groups follow the first
// subclass's groups.
class RecordWriter {
public:
    RecordWriter(TagWriter& out, DxfVersion version) : out_(out), version_(version) {}

    void begin(std::u16string_view name, AcDbHandle handle, AcDbHandle owner,
               const db::TagList* kept, int handleCode = 5);
    void subclass(std::u16string_view marker);
    // ownXdata: extended data of one application that the class writes itself, before the kept
    // extended data; a kept run of the same application continues it (its 1001 left out), so
    // that the class's groups stay the first of that application when read back.
    void end(std::span<const db::DxfTag> ownXdata = {});
    const KeptLayout& kept() const { return layout_; }

private:
    void flushRun();

    TagWriter& out_;
    DxfVersion version_;
    KeptLayout layout_{nullptr};
    std::vector<bool> written_;
    std::u16string_view open_;
    bool first_ = true;
    bool pending_ = false;
};

// What a record kept as read is, for the subclass markers it needs when it was read from R12
// (which has none) and is written as R13 or later.
enum class KeptKind { object, entity, tableEntry };

// Writes a record kept as read: its groups in order, the handle (handleCode, inserted after the
// name when missing) and the owner (the first 330 outside an application group; inserted after
// the handle for R13 and later when missing) replaced by the current ones, and the layer (8) by
// layer when given. Before R13 owners, application groups and markers are not written; from R13
// on a record without markers gets those of its kind (AcDbEntity and the kind's own after the
// common groups; AcDbSymbolTableRecord and the table's own).
//
// An entity of paper space written without its 67 gets "67 1" before its layer, so that it is
// read back into paper space.
void writeKeptRecord(TagWriter& out, DxfVersion version, std::u16string_view name,
                     std::span<const db::DxfTag> tags, AcDbHandle handle, AcDbHandle owner,
                     std::u16string_view layer = {}, int handleCode = 5,
                     KeptKind kind = KeptKind::object, bool paperSpace = false);

// Writes groups kept as text: numbers and handles as they are, text encoded.
void writeKeptTag(TagWriter& out, const db::DxfTag& tag);
// Writes kept groups for the version: before R13 without markers, application group brackets
// and pointers to other objects (handle groups other than 5, 105 and 1005), which that version
// does not have and whose reading back would take them for the record's own.
void writeKeptTags(TagWriter& out, DxfVersion version, std::span<const db::DxfTag> tags);

} // namespace dxf
