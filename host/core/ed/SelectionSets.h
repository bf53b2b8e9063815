// ed::SelectionSets: the live selection sets of the editor, by their names.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/Ads.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ed {

// Each set holds entity ids in the order they were added, each once. A set lives from its
// creation to acedSSFree; the names of freed sets are never given out again, so a stale name
// finds nothing.
class SelectionSets {
public:
    ads_name create(std::vector<AcDbObjectId> members = {});
    // Null for a name that is not a live set's.
    const std::vector<AcDbObjectId>* members(const ads_name& set) const;
    // Adds id at the end unless it is a member; false for a name that is not a live set's.
    bool add(const ads_name& set, AcDbObjectId id);
    // Removes id; false when the set does not exist or id is not in it.
    bool remove(const ads_name& set, AcDbObjectId id);
    bool free(const ads_name& set);
    // How many sets are live (not freed yet).
    std::size_t live() const { return sets_.size(); }

private:
    // The hash of members is built on the first add: a set made from a selection is walked
    // and freed, and most are never added to.
    struct Set {
        std::vector<AcDbObjectId> order;
        std::unordered_set<AcDbObjectId> members;
        bool hashed = false;
    };

    Set* find(const ads_name& set);
    const Set* find(const ads_name& set) const;

    std::unordered_map<std::uint64_t, Set> sets_;
    std::uint64_t next_ = 1;
};

} // namespace ed
