// A handle to an open registry key, with the operations of the Windows registry API.
#pragma once

#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct OpenResult;
struct CreateResult;

struct SubKeyEntry {
    Status status = Status::InvalidHandle;
    std::u16string name;
};

struct ValueEntry {
    Status status = Status::InvalidHandle;
    std::u16string name; // empty for the default value
    ValueType type = REG_NONE;
    std::vector<std::uint8_t> data;
};

// Move-only; closing (explicitly or by destruction) only ends the handle. A handle names its key
// by path: when the key is deleted, operations return KeyDeleted, and when a key of the same
// path is made again, the handle reaches the new key. Every operation reads the hive anew when
// another process has changed its file, and every change is saved at once.
//
// Paths are "A\B\C" below the hive root or the parent key, compared case-insensitively; the
// empty path is the root or parent itself. A path with an empty name (leading, trailing or
// doubled backslash) or a name with a line break or an unpaired surrogate is InvalidParameter.
// When the hive file is refused or cannot be read, every operation returns BadDatabase or
// CantRead and changes nothing; open and create also give the message to show.
class RegKey {
public:
    RegKey() = default;
    RegKey(RegKey&& other) noexcept;
    RegKey& operator=(RegKey&& other) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() = default;

    // An existing key; FileNotFound when it does not exist. The parent's own access right does
    // not limit what is opened below it, and the view applies to the whole path.
    static OpenResult open(Hive hive, std::u16string_view path, Access access,
                           View view = View::Default);
    static OpenResult open(const RegKey& parent, std::u16string_view path, Access access,
                           View view = View::Default);
    // The key, made with every missing key above it (kept in the hive file, never volatile).
    static CreateResult create(Hive hive, std::u16string_view path, Access access,
                               View view = View::Default);
    // Deletes a key that has no subkeys: FileNotFound when it does not exist, AccessDenied when
    // it has subkeys (as Windows answers) or is the hive root.
    static Status deleteKey(Hive hive, std::u16string_view path, View view = View::Default);

    bool isOpen() const { return open_; }
    void close() { open_ = false; }

    // The Windows buffer contract. `size` holds the buffer's size in bytes and receives the
    // data's size. A null `data` asks for the size only. When the buffer is too small: MoreData,
    // the needed size in `size`, nothing written to `data`. `type` may be null. The data are
    // exactly the bytes that were set (a REG_SZ set without terminating zero comes back
    // without one). Needs Read or Full.
    Status queryValue(std::u16string_view name, ValueType* type, void* data,
                      std::uint32_t* size) const;
    // Sets a value of any type to exactly `size` bytes; `data` may be null when `size` is 0. The
    // empty name is the default value. An existing value keeps its name's case and its place.
    // Needs SetValue or Full.
    Status setValue(std::u16string_view name, ValueType type, const void* data,
                    std::uint32_t size) const;
    // FileNotFound when the value does not exist. Needs SetValue or Full.
    Status deleteValue(std::u16string_view name) const;
    // As deleteKey, for a non-empty path below this key.
    Status deleteSubKey(std::u16string_view path, View view = View::Default) const;

    // The index-th subkey (in case-insensitive name order) or value (in the order first set);
    // NoMoreItems past the last. Needs Read or Full.
    SubKeyEntry enumSubKey(std::uint32_t index) const;
    ValueEntry enumValue(std::uint32_t index) const;

private:
    RegKey(Hive hive, KeyPath path, Access access);

    Status checkHandle(bool needsRead, bool needsWrite) const;

    Hive hive_ = Hive::CurrentUser;
    KeyPath path_; // the path in the hive, after the view has been applied
    Access access_ = Access::Read;
    bool open_ = false;
};

struct OpenResult {
    Status status = Status::InvalidHandle;
    RegKey key;             // open when status is Success
    std::u16string message; // for BadDatabase, CantRead, CantWrite: what to show; else empty
};

struct CreateResult {
    Status status = Status::InvalidHandle;
    RegKey key;
    Disposition disposition = Disposition::OpenedExistingKey;
    std::u16string message;
};

} // namespace platform::registry
