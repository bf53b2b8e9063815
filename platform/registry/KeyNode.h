// One key of a hive in memory: its name, its values and its subkeys.
#pragma once

#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::registry {

struct RegValue {
    std::u16string name; // empty for the default value
    ValueType type = REG_NONE;
    std::vector<std::uint8_t> data; // exactly the bytes written
};

// Names are found case-insensitively and keep the case they were created with. Values keep the
// order in which they were first set; subkeys are enumerated in the order of their folded names.
class KeyNode {
public:
    explicit KeyNode(std::u16string name) : name_(std::move(name)) {}

    const std::u16string& name() const { return name_; }

    const std::vector<RegValue>& values() const { return values_; }
    const RegValue* findValue(std::u16string_view name) const;
    // Replaces the data and type of an existing value, keeping its name's case and its place.
    void setValue(std::u16string_view name, ValueType type, std::vector<std::uint8_t> data);
    bool removeValue(std::u16string_view name);

    const std::map<std::u16string, std::unique_ptr<KeyNode>>& children() const { return children_; }
    KeyNode* findChild(std::u16string_view name) const;
    // Precondition: no child of that name exists.
    KeyNode& addChild(std::u16string_view name);
    bool removeChild(std::u16string_view name);

    // Walks a path below this key; null when some key of it is missing.
    KeyNode* find(const KeyPath& path);
    const KeyNode* find(const KeyPath& path) const;
    // Walks a path, making the keys that are missing; says whether the last one was made.
    std::pair<KeyNode*, bool> create(const KeyPath& path);

private:
    std::size_t indexOfValue(std::u16string_view name) const; // values_.size() when absent

    std::u16string name_;
    std::vector<RegValue> values_;
    std::map<std::u16string, std::unique_ptr<KeyNode>> children_; // by folded name
};

} // namespace platform::registry
