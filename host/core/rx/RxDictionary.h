// AcRxDictionary: named entries of run-time objects; the system registry and the class
// dictionary are two of them.
#pragma once

#include "host/core/rx/RxMembers.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A map from names (exact, case-sensitive) to objects. The dictionary borrows its entries:
// whoever puts an object in keeps owning it and removes it before freeing it.
class AcRxDictionary : public rx::Members<AcRxDictionary, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcRxDictionary";

    AcRxDictionary() = default;
    AcRxDictionary(const AcRxDictionary&) = delete;
    AcRxDictionary& operator=(const AcRxDictionary&) = delete;

    // The entry of that name, or null.
    AcRxObject* at(std::u16string_view key) const;
    bool has(std::u16string_view key) const { return at(key) != nullptr; }
    // Puts obj under key and returns the entry it replaced (null when there was none). A null
    // obj removes the entry.
    AcRxObject* atPut(std::u16string_view key, AcRxObject* obj);
    // Removes the entry and returns it (null when there was none).
    AcRxObject* remove(std::u16string_view key);
    std::size_t numEntries() const { return entries_.size(); }
    // The names, in ascending code-unit order.
    std::vector<std::u16string> keys() const;

private:
    std::map<std::u16string, AcRxObject*, std::less<>> entries_;
};

// The system registry: the process's named services. The class dictionary is its entry
// "ClassDictionary"; the host puts "DynamicLinker" and "ACAD_REGISTERED_COMMANDS" there.
AcRxDictionary* acrxSysRegistry();
// The dictionary of run-time classes by name (the registry's "ClassDictionary").
AcRxDictionary* acrxClassDictionary();

namespace rx {
inline constexpr std::u16string_view kClassDictionaryKey = u"ClassDictionary";
inline constexpr std::u16string_view kDynamicLinkerKey = u"DynamicLinker";
inline constexpr std::u16string_view kRegisteredCommandsKey = u"ACAD_REGISTERED_COMMANDS";
} // namespace rx
