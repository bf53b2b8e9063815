// Record framing and the placement of kept groups.
#include "host/core/dxf/RecordWriter.h"

#include "host/core/dxf/Numbers.h"

namespace dxf {

// Writes records back to DXF in two ways. For a typed record, RecordWriter splits the kept groups
// with KeptLayout in begin(); subclass() and end() then first flush the runs of the subclass still
// open, so that they land after the groups its class wrote. written_ marks the runs already out,
// and end() writes the rest. For a record kept as read, writeKeptRecord makes one pass to find the
// handle, owner and layer and a second one to write. Both ways drop what versions before R13 lack.
// The layout holds views into the caller's tags, which must live until end() returns.
bool opensApplicationGroup(std::u16string_view value) {
    const std::size_t first = value.find_first_not_of(u" \t\r");
    return first != std::u16string_view::npos && value[first] == u'{';
}

// For example 102 "{A", 330, 102 "}", 100 "M", 70, 1001 give a head of the first three tags, one
// run of marker M holding the 70, and extended data from the 1001 on. Spans and markers point into
// the list, so it must outlive the layout. A null list leaves all three parts empty.
KeptLayout::KeptLayout(const db::TagList* kept) {
    if (kept == nullptr) {
        return;
    }
    const std::vector<db::DxfTag>& tags = kept->tags;
    std::size_t i = 0;
    // Leading application groups.
    // A group ends at the next 102 that opens none, as the reader ends it ("}" normally, but
    // any other value too).
    while (i < tags.size() && tags[i].code == 102 && opensApplicationGroup(tags[i].value)) {
        std::size_t j = i + 1;
        while (j < tags.size() && !(tags[j].code == 102 && !opensApplicationGroup(tags[j].value))) {
            ++j;
        }
        // The closing 102 belongs to the head as well, hence j + 1. A group that is never closed
        // takes the rest of the list.
        i = j < tags.size() ? j + 1 : j;
    }
    head_ = std::span<const db::DxfTag>(tags.data(), i);
    std::size_t xdata = i;
    while (xdata < tags.size() && tags[xdata].code != 1001) {
        ++xdata;
    }
    xdata_ = std::span<const db::DxfTag>(tags.data() + xdata, tags.size() - xdata);
    std::u16string_view marker;
    std::size_t start = i;
    // A 100 inside an application group is one of its groups, not a marker: the group stays
    // whole in its run.
    bool inGroup = false;
    // k goes up to xdata itself, one past the last group of the runs, so that the last run is
    // closed there.
    for (std::size_t k = i; k <= xdata; ++k) {
        if (k < xdata && tags[k].code == 102) {
            inGroup = opensApplicationGroup(tags[k].value);
            continue;
        }
        if (k == xdata || (tags[k].code == 100 && !inGroup)) {
            // A marker with nothing under it still gets a run, so that end() can write the marker
            // back; an empty stretch before the first marker gets none.
            if (k > start || !marker.empty()) {
                runs_.push_back(
                    {marker, std::span<const db::DxfTag>(tags.data() + start, k - start)});
            }
            if (k < xdata) {
                marker = tags[k].value;
                start = k + 1;
            }
        }
    }
}

// Searches the runs, including application groups that lie inside one. The leading groups in head_
// are not searched, and a marker is not found by its 100, since it is stored beside the run's
// tags.
bool KeptLayout::has(int code) const {
    for (const Run& run : runs_) {
        for (const db::DxfTag& t : run.tags) {
            if (t.code == code) {
                return true;
            }
        }
    }
    return false;
}

void writeKeptTag(TagWriter& out, const db::DxfTag& tag) {
    if (valueKindOf(tag.code) == ValueKind::text) {
        out.text(tag.code, tag.value);
        return;
    }
    // Numbers and handles bypass the text encoding. Narrowing needs one byte per unit, so anything
    // from 0x80 up becomes '?'.
    std::string ascii(tag.value.size(), ' ');
    for (std::size_t i = 0; i < tag.value.size(); ++i) {
        ascii[i] = tag.value[i] < 0x80 ? static_cast<char>(tag.value[i]) : '?';
    }
    out.raw(tag.code, ascii);
}

void writeKeptTags(TagWriter& out, DxfVersion version, std::span<const db::DxfTag> tags) {
    const bool markers = hasSubclassMarkers(version);
    bool inGroup = false;
    for (const db::DxfTag& t : tags) {
        // Before R13 there are no markers, no application groups and no pointers to other
        // objects, only handles. A group goes whole: its groups written loose would be read
        // back as the record's own (a second name).
        if (!markers && t.code == 102) {
            // The closing 102 sets this back to false and is dropped like the opening one. With
            // markers inGroup stays false and every tag goes out.
            inGroup = opensApplicationGroup(t.value);
            continue;
        }
        if (!markers && (inGroup || t.code == 100 ||
                         (valueKindOf(t.code) == ValueKind::handle && t.code != 5 &&
                          t.code != 105 && t.code != 1005))) {
            continue;
        }
        writeKeptTag(out, t);
    }
}

// Resets the state left by the previous record, so that one writer serves many. The leading
// application groups go before the owner, and a 330 inside them cannot be taken for it, because
// the reader looks for the owner outside application groups.
void RecordWriter::begin(std::u16string_view name, AcDbHandle handle, AcDbHandle owner,
                         const db::TagList* kept, int handleCode) {
    layout_ = KeptLayout(kept);
    // One flag per run, by the same index; flushRun() and end() rely on the sizes matching.
    written_.assign(layout_.runs().size(), false);
    first_ = true;
    pending_ = false;
    out_.text(0, name);
    out_.handle(handleCode, handle);
    if (hasSubclassMarkers(version_)) {
        writeKeptTags(out_, version_, layout_.head());
        out_.handle(330, owner);
    }
}

// Runs at the next subclass() or at end(), when the class has written its own groups for open_.
// Does nothing when no subclass is open.
void RecordWriter::flushRun() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    const auto& runs = layout_.runs();
    if (!hasSubclassMarkers(version_)) {
        // Without markers every kept group is read back as one run before any marker: they are
        // all written where that run goes, after the first subclass's groups.
        if (first_) {
            // The flags are set so that end() does not write these runs a second time. Later
            // subclasses find first_ false and add nothing.
            for (std::size_t i = 0; i < runs.size(); ++i) {
                written_[i] = true;
                writeKeptTags(out_, version_, runs[i].tags);
            }
        }
        first_ = false;
        return;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The first subclass also takes the groups read before any marker (all of them in a
        // file without markers).
        const bool match = runs[i].marker == open_ || (first_ && runs[i].marker.empty());
        // Runs that share a marker all go out at its first subclass(); the flag keeps a second
        // subclass() with the same marker from repeating them.
        if (!written_[i] && match) {
            written_[i] = true;
            writeKeptTags(out_, version_, runs[i].tags);
        }
    }
    first_ = false;
}

// The flush must come before open_ changes, or the kept groups of the previous subclass would go
// under the new marker. open_ is a view, so the marker's text must live until the next flush.
void RecordWriter::subclass(std::u16string_view marker) {
    flushRun();
    open_ = marker;
    pending_ = true;
    if (hasSubclassMarkers(version_)) {
        out_.text(100, marker);
    }
}

void RecordWriter::end(std::span<const db::DxfTag> ownXdata) {
    flushRun();
    const auto& runs = layout_.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // What is left are runs whose marker the class never opened, and all runs when subclass()
        // was never called. Each takes its own marker along, if it has one.
        if (!written_[i]) {
            if (hasSubclassMarkers(version_) && !runs[i].marker.empty()) {
                out_.text(100, runs[i].marker);
            }
            writeKeptTags(out_, version_, runs[i].tags);
        }
    }
    std::span<const db::DxfTag> kept = layout_.xdata();
    if (!ownXdata.empty()) {
        writeKeptTags(out_, version_, ownXdata);
        // If both start with 1001 "ACAD", the kept 1001 is left out and its groups continue the
        // class's own. Only the first application of the kept data is compared.
        if (!kept.empty() && kept.front().code == 1001 && ownXdata.front().code == 1001 &&
            kept.front().value == ownXdata.front().value) {
            kept = kept.subspan(1);
        }
    }
    writeKeptTags(out_, version_, kept);
}

namespace {

struct UpgradeMarkers {
    std::vector<std::u16string_view> afterOwner;
    std::vector<std::u16string_view> afterCommon;
};

// The markers R13 writes for the records R12 has.
UpgradeMarkers upgradeMarkers(KeptKind kind, std::u16string_view name) {
    if (kind == KeptKind::tableEntry) {
        struct Entry {
            std::u16string_view table;
            std::u16string_view marker;
        };
        constexpr Entry kEntries[] = {
            {u"VPORT", u"AcDbViewportTableRecord"},    {u"VIEW", u"AcDbViewTableRecord"},
            {u"UCS", u"AcDbUCSTableRecord"},           {u"APPID", u"AcDbRegAppTableRecord"},
            {u"DIMSTYLE", u"AcDbDimStyleTableRecord"},
        };
        // A table name not listed above gets this marker alone.
        UpgradeMarkers m{{u"AcDbSymbolTableRecord"}, {}};
        for (const Entry& e : kEntries) {
            if (e.table == name) {
                m.afterOwner.push_back(e.marker);
            }
        }
        return m;
    }
    if (kind != KeptKind::entity) {
        return {};
    }
    struct Kind {
        std::u16string_view name;
        std::vector<std::u16string_view> markers;
    };
    static const Kind kKinds[] = {
        {u"3DFACE", {u"AcDbFace"}},
        {u"SOLID", {u"AcDbTrace"}},
        {u"TRACE", {u"AcDbTrace"}},
        {u"SHAPE", {u"AcDbShape"}},
        {u"VIEWPORT", {u"AcDbViewport"}},
        {u"ATTRIB", {u"AcDbText", u"AcDbAttribute"}},
        {u"ATTDEF", {u"AcDbText", u"AcDbAttributeDefinition"}},
        {u"DIMENSION", {u"AcDbDimension"}},
        {u"VERTEX", {u"AcDbVertex"}},
    };
    // An entity not listed gets AcDbEntity alone. ATTRIB and ATTDEF get two markers, which are
    // written one directly after the other.
    UpgradeMarkers m{{u"AcDbEntity"}, {}};
    for (const Kind& k : kKinds) {
        if (k.name == name) {
            m.afterCommon = k.markers;
        }
    }
    return m;
}

// The codes that may stand under AcDbEntity. In writeKeptRecord the first other group below 1000
// is taken as the start of the entity's own data.
bool isCommonEntityCode(int code) {
    switch (code) {
    case 6:
    case 8:
    case 48:
    case 60:
    case 62:
    case 67:
    case 284:
    case 347:
    case 370:
    case 390:
    case 410:
    case 420:
    case 440:
        return true;
    default:
        return false;
    }
}

} // namespace

// Example for an R12 3DFACE with 5, 8, 62, 10 written as R13: the name, the new handle, 330 with
// the owner, AcDbEntity, 8, 62, then AcDbFace before the 10.
void writeKeptRecord(TagWriter& out, DxfVersion version, std::u16string_view name,
                     std::span<const db::DxfTag> tags, AcDbHandle handle, AcDbHandle owner,
                     std::u16string_view layer, int handleCode, KeptKind kind, bool paperSpace) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const bool markers = hasSubclassMarkers(version);
    // Where the handle, the owner and the layer stand (outside application groups).
    std::size_t handleAt = kNone;
    std::size_t ownerAt = kNone;
    std::size_t layerAt = kNone;
    bool hasMarker = false;
    std::vector<bool> inGroup(tags.size(), false);
    bool inAppGroup = false;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const db::DxfTag& t = tags[i];
        if (t.code == 102) {
            inAppGroup = opensApplicationGroup(t.value);
            // The 102 brackets count as part of the group, so nothing is inserted between them and
            // its contents.
            inGroup[i] = true;
            continue;
        }
        inGroup[i] = inAppGroup;
        if (inAppGroup || t.code >= 1000) {
            continue;
        }
        hasMarker = hasMarker || t.code == 100;
        // A 67 of the record's own, whatever its value, means that none is added.
        paperSpace = paperSpace && t.code != 67;
        if (t.code == handleCode && handleAt == kNone) {
            handleAt = i;
        } else if (t.code == 330 && ownerAt == kNone) {
            ownerAt = i;
        } else if (t.code == 8 && layerAt == kNone) {
            layerAt = i;
        }
    }
    // One marker outside application groups is enough to leave the record's markers as they are.
    const UpgradeMarkers upgrade =
        markers && !hasMarker ? upgradeMarkers(kind, name) : UpgradeMarkers{};
    bool commonPending = !upgrade.afterCommon.empty();
    const auto writeOwner = [&] {
        out.handle(330, owner);
        for (const std::u16string_view m : upgrade.afterOwner) {
            out.text(100, m);
        }
    };
    out.text(0, name);
    if (handleAt == kNone) {
        out.handle(handleCode, handle);
    }
    // A record without an owner gets it after its handle and application groups.
    bool ownerPending = markers && ownerAt == kNone;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const db::DxfTag& t = tags[i];
        if (i == handleAt) {
            out.handle(handleCode, handle);
            continue;
        }
        // Waits until the handle is out and until a group outside application groups comes, so the
        // owner never splits such a group.
        if (ownerPending && !inGroup[i] && (handleAt == kNone || i > handleAt)) {
            writeOwner();
            ownerPending = false;
        }
        if (i == ownerAt) {
            if (markers) {
                writeOwner();
            }
            continue;
        }
        if (inGroup[i] && !markers) {
            // Application groups exist from R13 on.
            continue;
        }
        if (commonPending && !inGroup[i] && !isCommonEntityCode(t.code) && t.code < 1000) {
            for (const std::u16string_view m : upgrade.afterCommon) {
                out.text(100, m);
            }
            commonPending = false;
        }
        if (i == layerAt && paperSpace) {
            out.integer(67, 1);
            paperSpace = false;
        }
        if (i == layerAt && !layer.empty()) {
            out.text(8, layer);
            continue;
        }
        // Before R13 there are no markers and no pointers to other objects, only handles.
        if (!markers && (t.code == 100 || (valueKindOf(t.code) == ValueKind::handle &&
                                           t.code != 5 && t.code != 105 && t.code != 1005))) {
            continue;
        }
        writeKeptTag(out, t);
    }
    // Reached when no group came after the handle and the application groups, as in a record of a
    // handle alone.
    if (ownerPending) {
        writeOwner();
    }
    if (paperSpace) {
        out.integer(67, 1);
    }
    if (commonPending) {
        for (const std::u16string_view m : upgrade.afterCommon) {
            out.text(100, m);
        }
    }
}

} // namespace dxf
