// Named entries, the system registry and the class dictionary.
#include "host/core/rx/RxDictionary.h"

// Looks up, replaces and removes borrowed object pointers by name, and provides the two
// process-wide dictionaries. Replacing or removing an entry hands the old pointer back and frees
// nothing. The system registry holds the class dictionary as an entry, so its first use creates
// that one too.
AcRxObject* AcRxDictionary::at(std::u16string_view key) const {
    const auto it = entries_.find(key);
    return it != entries_.end() ? it->second : nullptr;
}

AcRxObject* AcRxDictionary::atPut(std::u16string_view key, AcRxObject* obj) {
    if (obj == nullptr) {
        return remove(key);
    }
    // The lookup works on the view directly through the map's transparent comparator; a key string
    // is built only for a new entry.
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::u16string(key), obj);
        return nullptr;
    }
    AcRxObject* previous = it->second;
    it->second = obj;
    return previous;
}

AcRxObject* AcRxDictionary::remove(std::u16string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return nullptr;
    }
    AcRxObject* previous = it->second;
    entries_.erase(it);
    return previous;
}

std::vector<std::u16string> AcRxDictionary::keys() const {
    std::vector<std::u16string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) {
        names.push_back(entry.first);
    }
    return names;
}

AcRxDictionary* acrxClassDictionary() {
    static AcRxDictionary classes;
    return &classes;
}

AcRxDictionary* acrxSysRegistry() {
    // The lambda runs once, so the class dictionary is entered before any caller sees the
    // registry.
    static AcRxDictionary* const registry = [] {
        static AcRxDictionary entries;
        entries.atPut(rx::kClassDictionaryKey, acrxClassDictionary());
        return &entries;
    }();
    return registry;
}
