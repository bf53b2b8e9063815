// One key of a hive in memory: its name, its values and its subkeys.
#include "platform/registry/KeyNode.h"

#include <algorithm>

namespace platform::registry {

// Holds a key's values in a vector, searched one by one without regard to case, which preserves
// the order of first setting, and its subkeys in a map by folded name. The value methods share one
// index lookup that gives the vector's size for an absent name. The path methods repeat the child
// lookup level by level. A key owns its subkeys, so removing one destroys everything below it.
std::size_t KeyNode::indexOfValue(std::u16string_view name) const {
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const RegValue& value) {
        return sameName(value.name, name);
    });
    return static_cast<std::size_t>(found - values_.begin());
}

const RegValue* KeyNode::findValue(std::u16string_view name) const {
    const std::size_t index = indexOfValue(name);
    return index == values_.size() ? nullptr : &values_[index];
}

void KeyNode::setValue(std::u16string_view name, ValueType type, std::vector<std::uint8_t> data) {
    const std::size_t index = indexOfValue(name);
    if (index == values_.size()) {
        values_.push_back({std::u16string(name), type, std::move(data)});
        return;
    }
    values_[index].type = type;
    values_[index].data = std::move(data);
}

bool KeyNode::removeValue(std::u16string_view name) {
    const std::size_t index = indexOfValue(name);
    if (index == values_.size()) {
        return false;
    }
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

KeyNode* KeyNode::findChild(std::u16string_view name) const {
    const auto found = children_.find(foldName(name));
    return found == children_.end() ? nullptr : found->second.get();
}

KeyNode& KeyNode::addChild(std::u16string_view name) {
    auto& slot = children_[foldName(name)];
    // Assigning to an occupied slot would destroy the old child with its subtree, hence the
    // precondition.
    slot = std::make_unique<KeyNode>(std::u16string(name));
    return *slot;
}

bool KeyNode::removeChild(std::u16string_view name) {
    return children_.erase(foldName(name)) > 0;
}

KeyNode* KeyNode::find(const KeyPath& path) {
    // An empty path gives this key itself.
    KeyNode* key = this;
    for (const auto& name : path) {
        key = key->findChild(name);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

const KeyNode* KeyNode::find(const KeyPath& path) const {
    return const_cast<KeyNode*>(this)->find(path);
}

std::pair<KeyNode*, bool> KeyNode::create(const KeyPath& path) {
    KeyNode* key = this;
    bool made = false;
    for (const auto& name : path) {
        KeyNode* child = key->findChild(name);
        // Overwritten at each level, so the result speaks of the last key. Below a new key
        // everything is missing, so false also means that nothing was made.
        made = child == nullptr;
        key = made ? &key->addChild(name) : child;
    }
    return {key, made};
}

} // namespace platform::registry
