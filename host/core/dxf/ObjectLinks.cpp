// Repairing the links of kept objects before they are written.
#include "host/core/dxf/ObjectLinks.h"

#include "host/core/db/BlockTable.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/RecordWriter.h"

#include <optional>
#include <string>

namespace dxf {
namespace {

// Decides, before kept objects are written, which of them to leave out and which groups to write
// for the rest. The constructor does all the work: it gathers the live kept objects, settles the
// LAYOUTs, then checks the pointers of every object not dropped. The drawing itself is not
// changed: results go into dropped_ and repaired_, keyed by the object's address, and tags() picks
// the repaired groups where there are any.
const std::vector<db::DxfTag>& tagsOf(const db::KeptObject& object) {
    static const std::vector<db::DxfTag> kNone;
    const db::TagList* tags = object.keptTagsIfAny();
    return tags != nullptr ? tags->tags : kNone;
}

// A character outside ASCII becomes '?', which is no hexadecimal digit, so parseHandle refuses the
// whole text instead of reading a part of it.
std::optional<AcDbHandle> handleIn(std::u16string_view text) {
    std::string ascii;
    for (const char16_t c : text) {
        ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return parseHandle(ascii);
}

// Narrower than the handle kind of valueKindOf: codes such as 5, 320 to 329 and 480 are no
// pointers here, and repairLinks keeps them unchecked.
bool isPointer(int code) {
    return (code >= 330 && code <= 369) || code == 390;
}

bool isDictionary(const db::KeptObject& object) {
    return object.dxfName() == u"DICTIONARY" || object.dxfName() == u"ACDBDICTIONARYWDFLT";
}

// Where a LAYOUT names its block record: the first 330 of its AcDbLayout subclass.
std::size_t blockRecordLink(const std::vector<db::DxfTag>& tags) {
    // Only a 330 after the AcDbLayout marker counts, as the owner and the reactors are 330 groups
    // too. With the groups 102 {ACAD_REACTORS, 330, 102 }, 330, 100 AcDbPlotSettings, 100
    // AcDbLayout, 330 the result is 6, the last one. The size of tags means there is no such link.
    bool inGroup = false;
    bool inLayout = false;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].code == 102) {
            inGroup = opensApplicationGroup(tags[i].value);
        } else if (!inGroup && tags[i].code == 100) {
            inLayout = tags[i].value == u"AcDbLayout";
        } else if (!inGroup && inLayout && tags[i].code == 330) {
            return i;
        }
    }
    return tags.size();
}

std::u16string describe(const db::KeptObject& object) {
    return object.dxfName() + u" " + object.handle().hex();
}

} // namespace

ObjectLinks::ObjectLinks(const AcDbDatabase& database) : db_(database) {
    std::vector<const db::KeptObject*> objects;
    for (const AcDbObjectId id : database.objects()) {
        const auto* object = db::KeptObject::cast(AcDbDatabase::peek(id));
        if (object != nullptr && !id.isErased()) {
            objects.push_back(object);
        }
    }
    // Layouts come first: names() treats a dropped object as missing, so dropped_ must be complete
    // before the other objects' links are checked. A dictionary entry for a dropped LAYOUT then
    // goes as well.
    repairLayouts(objects);
    for (const db::KeptObject* object : objects) {
        if (!dropped(*object)) {
            repairLinks(*object);
        }
    }
}

const std::vector<db::DxfTag>& ObjectLinks::tags(const db::KeptObject& object) const {
    const auto it = repaired_.find(&object);
    return it != repaired_.end() ? it->second : tagsOf(object);
}

bool ObjectLinks::names(std::u16string_view text) const {
    const std::optional<AcDbHandle> handle = handleIn(text);
    if (!handle || handle->isNull()) {
        return true; // no link: nothing to miss
    }
    AcDbObjectId id;
    // The false asks for a lookup only: no id is made for a handle the drawing does not know.
    if (db_.getAcDbObjectId(id, false, *handle) != Acad::eOk || id.isErased()) {
        return false;
    }
    const auto* kept = db::KeptObject::cast(AcDbDatabase::peek(id));
    // Only kept objects can be in dropped_; for an object of another class it is enough to be
    // live.
    return kept == nullptr || !dropped(*kept);
}

void ObjectLinks::repairLayouts(const std::vector<const db::KeptObject*>& objects) {
    // The layout blocks that no LAYOUT names yet, in the drawing's order.
    std::vector<AcDbHandle> unclaimed;
    if (const auto* table = AcDbBlockTable::cast(AcDbDatabase::peek(db_.blockTableId()))) {
        for (const AcDbObjectId id : table->recordIds()) {
            const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(id));
            if (block != nullptr && !id.isErased() && block->isLayout()) {
                unclaimed.push_back(block->handle());
            }
        }
    }
    // Broken layouts wait until every sound one has claimed its block. With the layout blocks 1F
    // and 22, a broken LAYOUT standing before the one that names 1F would otherwise take 1F; this
    // way it gets 22.
    std::vector<const db::KeptObject*> broken;
    for (const db::KeptObject* object : objects) {
        if (object->dxfName() != u"LAYOUT") {
            continue;
        }
        const std::vector<db::DxfTag>& tags = tagsOf(*object);
        const std::size_t at = blockRecordLink(tags);
        const std::optional<AcDbHandle> block =
            at < tags.size() ? handleIn(tags[at].value) : std::nullopt;
        // names() also accepts a null or unreadable handle as no link, but a LAYOUT needs a real
        // block, hence the extra tests.
        if (at < tags.size() && names(tags[at].value) && block && !block->isNull()) {
            std::erase(unclaimed, *block);
        } else {
            broken.push_back(object);
        }
    }
    for (const db::KeptObject* object : broken) {
        if (unclaimed.empty()) {
            dropped_.insert(object);
            warnings_.push_back({0, describe(*object) +
                                        u": its block record is not in the drawing and no "
                                        u"layout block is left for it: the layout is dropped"});
            continue;
        }
        std::vector<db::DxfTag> tags = tagsOf(*object);
        const std::size_t at = blockRecordLink(tags);
        const db::DxfTag link{330, unclaimed.front().hex()};
        if (at < tags.size()) {
            tags[at] = link;
        } else {
            // The marker goes in with the link, so that the 330 at the end is read as the block
            // record of AcDbLayout and not as a pointer of whatever subclass came last.
            tags.push_back({100, u"AcDbLayout"});
            tags.push_back(link);
        }
        warnings_.push_back({0, describe(*object) +
                                    u": its block record is not in the "
                                    u"drawing: it names the layout block " +
                                    unclaimed.front().hex() + u" instead"});
        unclaimed.erase(unclaimed.begin());
        repaired_[object] = std::move(tags);
    }
}

void ObjectLinks::repairLinks(const db::KeptObject& object) {
    // For a LAYOUT mended by repairLayouts this refers to its entry in repaired_, so the entry may
    // be replaced only after the loop is done with own.
    const std::vector<db::DxfTag>& own = tags(object);
    std::vector<db::DxfTag> kept;
    kept.reserve(own.size());
    bool changed = false;
    bool inGroup = false;
    bool inReactors = false;
    for (const db::DxfTag& t : own) {
        if (t.code == 102) {
            // The closing 102 passes here as well and resets both flags.
            inGroup = opensApplicationGroup(t.value);
            inReactors = inGroup && t.value.find(u"ACAD_REACTORS") != std::u16string::npos;
            kept.push_back(t);
            continue;
        }
        if (t.code >= 1000 || !isPointer(t.code) || names(t.value)) {
            kept.push_back(t);
            continue;
        }
        changed = true;
        if (inReactors) {
            continue; // the reactor goes
        }
        // The name (3) was kept just before its pointer, so it is the last group in kept. For 3
        // "A" followed by 350 with a missing handle, both go; a pointer without a name before it
        // becomes 0 below.
        if (!inGroup && isDictionary(object) && (t.code == 350 || t.code == 360) && !kept.empty() &&
            kept.back().code == 3) {
            kept.pop_back(); // the entry goes, its name with it
            continue;
        }
        // The group stays in its place with 0, so the groups after it keep their positions.
        kept.push_back({t.code, u"0"});
    }
    if (changed) {
        warnings_.push_back(
            {0, describe(object) + u": links to objects not in the drawing are dropped"});
        repaired_[&object] = std::move(kept);
    }
}

} // namespace dxf
