// A handle to an open registry key, with the operations of the Windows registry API.
#include "platform/registry/RegKey.h"

#include "platform/registry/HiveStore.h"
#include "platform/registry/KeyNode.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace platform::registry {
namespace {

// Implements handles that keep no pointer into the tree, just a hive, a resolved path and access
// rights. An operation walks that path again inside a read or write callback of the hive's store,
// so a key deleted in the meantime is reported as KeyDeleted. Opening and creating parse the path,
// apply the view, and make a handle after the store has reported success. Write callbacks set
// `changed` to tell the store whether they altered the tree. A handle's state and access are
// checked before the store is used.
KeyPath joined(KeyPath base, const KeyPath& below) {
    base.insert(base.end(), below.begin(), below.end());
    return base;
}

// Deletes the key at `path` unless it is missing (FileNotFound) or has subkeys (AccessDenied).
Status deleteAt(Hive hive, const KeyPath& path, const KeyPath* mustExist) {
    return HiveStore::forHive(hive).write([&](KeyNode& root, bool& changed) {
        // Tested first, so that a vanished parent handle gives KeyDeleted and not FileNotFound.
        if (mustExist != nullptr && root.find(*mustExist) == nullptr) {
            return Status::KeyDeleted;
        }
        // The hive root cannot be deleted. Returning here also keeps end() - 1 and back() below
        // valid.
        if (path.empty()) {
            return Status::AccessDenied;
        }
        // The parent is looked up because it owns the child and has to do the removal.
        KeyNode* parent = root.find(KeyPath(path.begin(), path.end() - 1));
        const KeyNode* key = parent == nullptr ? nullptr : parent->findChild(path.back());
        if (key == nullptr) {
            return Status::FileNotFound;
        }
        if (!key->children().empty()) {
            return Status::AccessDenied;
        }
        parent->removeChild(path.back());
        changed = true;
        return Status::Success;
    });
}

} // namespace

RegKey::RegKey(Hive hive, KeyPath path, Access access)
    : hive_(hive), path_(std::move(path)), access_(access), open_(true) {}

// The source is left closed, so its later use gives InvalidHandle and does not act on the
// moved-from path.
RegKey::RegKey(RegKey&& other) noexcept
    : hive_(other.hive_), path_(std::move(other.path_)), access_(other.access_),
      open_(std::exchange(other.open_, false)) {}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
    hive_ = other.hive_;
    path_ = std::move(other.path_);
    access_ = other.access_;
    open_ = std::exchange(other.open_, false);
    return *this;
}

OpenResult RegKey::open(Hive hive, std::u16string_view path, Access access, View view) {
    const auto names = parseKeyPath(path);
    if (!names) {
        return {Status::InvalidParameter, {}, {}};
    }
    // The handle stores the resolved path, so later operations on it need no view.
    KeyPath physical = resolveView(hive, *names, view);
    OpenResult result;
    result.status = HiveStore::forHive(hive).read(
        [&](const KeyNode& root) {
            // Just the key's existence is tested. The access asked for is recorded in the handle
            // and applied by checkHandle at each value or enumeration call.
            return root.find(physical) ? Status::Success : Status::FileNotFound;
        },
        &result.message);
    if (result.status == Status::Success) {
        result.key = RegKey(hive, std::move(physical), access);
    }
    return result;
}

OpenResult RegKey::open(const RegKey& parent, std::u16string_view path, Access access, View view) {
    if (!parent.open_) {
        return {Status::InvalidHandle, {}, {}};
    }
    const auto names = parseKeyPath(path);
    if (!names) {
        return {Status::InvalidParameter, {}, {}};
    }
    // The view applies to the joined path: from a handle to SOFTWARE in HKEY_LOCAL_MACHINE,
    // opening X in the 32-bit view leads to SOFTWARE\WOW6432Node\X. If the parent's path already
    // has that level, it is not added twice.
    KeyPath physical = resolveView(parent.hive_, joined(parent.path_, *names), view);
    OpenResult result;
    result.status = HiveStore::forHive(parent.hive_)
                        .read(
                            [&](const KeyNode& root) {
                                if (root.find(parent.path_) == nullptr) {
                                    return Status::KeyDeleted;
                                }
                                return root.find(physical) ? Status::Success : Status::FileNotFound;
                            },
                            &result.message);
    if (result.status == Status::Success) {
        result.key = RegKey(parent.hive_, std::move(physical), access);
    }
    return result;
}

CreateResult RegKey::create(Hive hive, std::u16string_view path, Access access, View view) {
    const auto names = parseKeyPath(path);
    if (!names) {
        return {Status::InvalidParameter, {}, Disposition::OpenedExistingKey, {}};
    }
    KeyPath physical = resolveView(hive, *names, view);
    // Tested after the view is resolved, which may add a level: 512 names below SOFTWARE can
    // become 513 and are refused. The parser has the same limit, so a deeper key could be written
    // but not read back.
    if (physical.size() > kMaxKeyDepth) {
        return {Status::InvalidParameter, {}, Disposition::OpenedExistingKey, {}};
    }
    CreateResult result;
    result.status = HiveStore::forHive(hive).write(
        [&](KeyNode& root, bool& changed) {
            // When the last key existed, so did all above it, and the tree is unchanged.
            changed = root.create(physical).second;
            result.disposition =
                changed ? Disposition::CreatedNewKey : Disposition::OpenedExistingKey;
            return Status::Success;
        },
        &result.message);
    if (result.status == Status::Success) {
        // The callback refers to `physical`, so the path is moved out after the store's call has
        // returned.
        result.key = RegKey(hive, std::move(physical), access);
    }
    return result;
}

Status RegKey::deleteKey(Hive hive, std::u16string_view path, View view) {
    const auto names = parseKeyPath(path);
    if (!names) {
        return Status::InvalidParameter;
    }
    return deleteAt(hive, resolveView(hive, *names, view), nullptr);
}

Status RegKey::deleteSubKey(std::u16string_view path, View view) const {
    if (!open_) {
        return Status::InvalidHandle;
    }
    const auto names = parseKeyPath(path);
    // An empty path would name the handle's own key, which is not a subkey.
    if (!names || names->empty()) {
        return Status::InvalidParameter;
    }
    // Passing the handle's own path makes deleteAt check that this key still exists.
    return deleteAt(hive_, resolveView(hive_, joined(path_, *names), view), &path_);
}

Status RegKey::checkHandle(bool needsRead, bool needsWrite) const {
    if (!open_) {
        return Status::InvalidHandle;
    }
    // SetValue access rules out reading and Read access rules out writing; a call is refused when
    // it needs what the handle lacks.
    if ((needsRead && access_ == Access::SetValue) || (needsWrite && access_ == Access::Read)) {
        return Status::AccessDenied;
    }
    return Status::Success;
}

Status RegKey::queryValue(std::u16string_view name, ValueType* type, void* data,
                          std::uint32_t* size) const {
    if (const Status status = checkHandle(true, false); status != Status::Success) {
        return status;
    }
    // Without a size there is no telling how much the buffer holds.
    if (data != nullptr && size == nullptr) {
        return Status::InvalidParameter;
    }
    return HiveStore::forHive(hive_).read([&](const KeyNode& root) {
        const KeyNode* key = root.find(path_);
        if (key == nullptr) {
            return Status::KeyDeleted;
        }
        const RegValue* value = key->findValue(name);
        if (value == nullptr) {
            return Status::FileNotFound;
        }
        if (type != nullptr) {
            *type = value->type;
        }
        const auto needed = static_cast<std::uint32_t>(value->data.size());
        // A null buffer asks for the size alone and succeeds. With 8 bytes stored and a buffer of
        // 4, nothing is copied, *size becomes 8 and the result is MoreData, so the caller can
        // retry. The type is reported in that case too.
        const bool fits = data == nullptr || *size >= needed;
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (data != nullptr && fits && needed > 0) {
            std::memcpy(data, value->data.data(), needed);
        }
        // Overwrites the caller's buffer size, so `fits` has to be worked out before this.
        if (size != nullptr) {
            *size = needed;
        }
        return fits ? Status::Success : Status::MoreData;
    });
}

Status RegKey::setValue(std::u16string_view name, ValueType type, const void* data,
                        std::uint32_t size) const {
    if (const Status status = checkHandle(false, true); status != Status::Success) {
        return status;
    }
    // Null data with size 0 is allowed and stores an empty value. The name must be storable
    // because formatHiveText requires it of every name in the tree.
    if ((data == nullptr && size > 0) || !isStorableName(name)) {
        return Status::InvalidParameter;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t> copy;
    if (size > 0) {
        copy.assign(bytes, bytes + size);
    }
    return HiveStore::forHive(hive_).write([&](KeyNode& root, bool& changed) {
        KeyNode* key = root.find(path_);
        if (key == nullptr) {
            return Status::KeyDeleted;
        }
        // Empties `copy`, so a second run of this callback would store no data.
        key->setValue(name, type, std::move(copy));
        // Set even when the new type and data equal the old ones.
        changed = true;
        return Status::Success;
    });
}

Status RegKey::deleteValue(std::u16string_view name) const {
    if (const Status status = checkHandle(false, true); status != Status::Success) {
        return status;
    }
    return HiveStore::forHive(hive_).write([&](KeyNode& root, bool& changed) {
        KeyNode* key = root.find(path_);
        if (key == nullptr) {
            return Status::KeyDeleted;
        }
        // Removing an absent value leaves the tree unchanged and gives FileNotFound.
        changed = key->removeValue(name);
        return changed ? Status::Success : Status::FileNotFound;
    });
}

SubKeyEntry RegKey::enumSubKey(std::uint32_t index) const {
    SubKeyEntry entry;
    entry.status = checkHandle(true, false);
    if (entry.status != Status::Success) {
        return entry;
    }
    entry.status = HiveStore::forHive(hive_).read([&](const KeyNode& root) {
        const KeyNode* key = root.find(path_);
        if (key == nullptr) {
            return Status::KeyDeleted;
        }
        if (index >= key->children().size()) {
            return Status::NoMoreItems;
        }
        // The index test above keeps this within the map. Each call steps from the first child, in
        // the order of folded names. Adding or removing a subkey shifts the indexes after it, so a
        // caller that deletes while counting up skips entries.
        entry.name = std::next(key->children().begin(), index)->second->name();
        return Status::Success;
    });
    return entry;
}

ValueEntry RegKey::enumValue(std::uint32_t index) const {
    ValueEntry entry;
    entry.status = checkHandle(true, false);
    if (entry.status != Status::Success) {
        return entry;
    }
    entry.status = HiveStore::forHive(hive_).read([&](const KeyNode& root) {
        const KeyNode* key = root.find(path_);
        if (key == nullptr) {
            return Status::KeyDeleted;
        }
        if (index >= key->values().size()) {
            return Status::NoMoreItems;
        }
        // Indexes follow the order of first setting: replacing a value keeps its index, while
        // removing one moves the later values down by one.
        const RegValue& value = key->values()[index];
        entry.name = value.name;
        entry.type = value.type;
        entry.data = value.data;
        return Status::Success;
    });
    return entry;
}

} // namespace platform::registry
