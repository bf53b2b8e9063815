// ed::SelectionSets: sets by number, members in order with a hash set for membership.
#include "host/core/ed/SelectionSets.h"

#include <algorithm>

namespace ed {

namespace {

// Keeps each selection set as an ordered id list, with a hash set beside it once membership has to
// be tested often. Creation sorts a copy to look for repeats and builds the hash only if there are
// some; otherwise the first add builds it. Once a set is hashed, both containers must hold the
// same ids, so add and remove change them together.
bool hasRepeats(const std::vector<AcDbObjectId>& ids) {
    std::vector<AcDbObjectId> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

} // namespace

ads_name SelectionSets::create(std::vector<AcDbObjectId> members) {
    Set set;
    if (!hasRepeats(members)) {
        set.order = std::move(members);
    } else {
        // The hash that filters the repeats is kept for later adds. The first occurrence wins: ids
        // 5, 3, 5 give the order 5, 3.
        set.hashed = true;
        set.members.reserve(members.size());
        for (const AcDbObjectId id : members) {
            if (set.members.insert(id).second) {
                set.order.push_back(id);
            }
        }
    }
    // The counter only grows, which is what keeps a freed number from naming a newer set.
    const std::uint64_t number = next_++;
    sets_.emplace(number, std::move(set));
    return ads_name::selectionSet(number);
}

SelectionSets::Set* SelectionSets::find(const ads_name& set) {
    const auto it = sets_.find(set.setNumber());
    // The kind of name is checked as well as the number, so a name that is not a selection set's
    // finds nothing even if its number matches.
    return set.isSelectionSet() && it != sets_.end() ? &it->second : nullptr;
}

const SelectionSets::Set* SelectionSets::find(const ads_name& set) const {
    const auto it = sets_.find(set.setNumber());
    return set.isSelectionSet() && it != sets_.end() ? &it->second : nullptr;
}

const std::vector<AcDbObjectId>* SelectionSets::members(const ads_name& set) const {
    const Set* s = find(set);
    return s != nullptr ? &s->order : nullptr;
}

bool SelectionSets::add(const ads_name& set, AcDbObjectId id) {
    Set* s = find(set);
    if (s == nullptr) {
        return false;
    }
    // Sets made without repeats arrive here unhashed; the existing members must go in first, or
    // the insert below would accept them again.
    if (!s->hashed) {
        s->members.insert(s->order.begin(), s->order.end());
        s->hashed = true;
    }
    if (s->members.insert(id).second) {
        s->order.push_back(id);
    }
    return true;
}

bool SelectionSets::remove(const ads_name& set, AcDbObjectId id) {
    Set* s = find(set);
    // In a hashed set a non-member is turned away without a scan. An unhashed set relies on the
    // linear search below.
    if (s == nullptr || (s->hashed && s->members.erase(id) == 0)) {
        return false;
    }
    const auto it = std::find(s->order.begin(), s->order.end(), id);
    if (it == s->order.end()) {
        return false;
    }
    s->order.erase(it);
    return true;
}

bool SelectionSets::free(const ads_name& set) {
    return set.isSelectionSet() && sets_.erase(set.setNumber()) > 0;
}

} // namespace ed
