// The active viewport read from the VPORT table that the drawing keeps as read.
#include "host/core/dxf/SavedView.h"

#include "host/core/db/Database.h"
#include "host/core/db/KeptObject.h"
#include "host/core/db/SymbolTable.h"
#include "host/core/dxf/KeptTables.h"
#include "host/core/dxf/Numbers.h"

#include <cmath>
#include <numbers>
#include <string>

namespace dxf {
namespace {

// Finds the entry named *ACTIVE among the VPORT tables that the database keeps as raw groups, and
// turns its text values into a SavedView. savedActiveView() gets the entry's tags from
// activeEntry(), parses each value by its group code over the defaults of SavedView, and checks
// the result at the end. Nothing in the database is changed.
constexpr std::u16string_view kActive = u"*ACTIVE";

std::string ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The result points to the tags kept by the entry and is not the caller's to free. Only the first
// group 2 of an entry is its name, so the search leaves the entry after it. Entries without tags
// are passed over, and null means that no entry matched.
const db::TagList* activeEntry(const AcDbDatabase& database) {
    for (const AcDbObjectId tableId : database.keptTables()) {
        const auto* table = db::KeptObject::cast(AcDbDatabase::peek(tableId));
        if (table == nullptr || table->dxfName() != u"TABLE" || keptTableName(*table) != u"VPORT") {
            continue;
        }
        for (const AcDbObjectId id : table->children()) {
            const auto* entry = db::KeptObject::cast(AcDbDatabase::peek(id));
            const db::TagList* tags = entry != nullptr ? entry->keptTagsIfAny() : nullptr;
            if (tags == nullptr) {
                continue;
            }
            for (const db::DxfTag& t : tags->tags) {
                if (t.code == 2) {
                    if (db::sameSymbolName(t.value, kActive)) {
                        return tags;
                    }
                    break;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<SavedView> savedActiveView(const AcDbDatabase& database) {
    const db::TagList* tags = activeEntry(database);
    if (tags == nullptr) {
        return std::nullopt;
    }
    SavedView view;
    bool hasHeight = false;
    // A code that occurs twice takes its last value. Components are set one by one: a lone 16 of 1
    // over the default Z axis gives the direction (1, 0, 1).
    for (const db::DxfTag& t : tags->tags) {
        const std::optional<double> value = parseReal(ascii(t.value));
        if (!value) {
            continue;
        }
        switch (t.code) {
        case 12:
            view.center.x = *value;
            break;
        case 22:
            view.center.y = *value;
            break;
        case 40:
            view.height = *value;
            hasHeight = true;
            break;
        case 41:
            view.aspect = *value;
            break;
        case 16:
            view.direction.x = *value;
            break;
        case 26:
            view.direction.y = *value;
            break;
        case 36:
            view.direction.z = *value;
            break;
        case 17:
            view.target.x = *value;
            break;
        case 27:
            view.target.y = *value;
            break;
        case 37:
            view.target.z = *value;
            break;
        case 42:
            view.lensLength = *value;
            break;
        case 43:
            view.frontClip = *value;
            break;
        case 44:
            view.backClip = *value;
            break;
        case 51:
            // The file holds degrees: 90 becomes about 1.5708.
            view.twist = *value * std::numbers::pi / 180.0;
            break;
        case 71:
            view.viewMode = static_cast<int>(*value);
            break;
        default:
            break;
        }
    }
    // Written as !(x > 0.0) so that a NaN is refused too. An entry without 16, 26 and 36 passes
    // the direction test, since the default is the Z axis.
    if (!hasHeight || !(view.height > 0.0) || view.direction.lengthSqrd() == 0.0) {
        return std::nullopt;
    }
    if (!(view.aspect > 0.0)) {
        view.aspect = 1.0;
    }
    return view;
}

} // namespace dxf
