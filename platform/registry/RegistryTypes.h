// Status codes, hives, access rights, views and value types of the registry, with the numbers
// that Windows gives them, so that code written against the Windows registry reads naturally.
#pragma once

#include <cstdint>

namespace platform::registry {

// Win32 error codes that the registry operations return.
enum class Status : std::uint32_t {
    Success = 0,
    FileNotFound = 2,      // the key or value does not exist
    NotEnoughMemory = 8,   // memory ran out; nothing was changed
    AccessDenied = 5,      // the handle lacks the right, or the key to delete has subkeys
    InvalidHandle = 6,     // the handle is closed or was never opened
    InvalidParameter = 87, // a malformed name or path, or a null pointer where one is needed
    MoreData = 234,        // the caller's buffer is too small; the needed size is reported
    NoMoreItems = 259,     // enumeration index past the last item
    BadDatabase = 1009,    // the hive file cannot be parsed
    CantRead = 1012,       // the hive file cannot be read
    CantWrite = 1013,      // the hive file cannot be saved; the old file is kept
    KeyDeleted = 1018,     // the key behind an open handle was deleted
};

// The hives the system uses; each is kept in a file of its own.
enum class Hive { CurrentUser, LocalMachine };

// What a key handle may do. Read: query and enumerate. SetValue: set and delete values.
// Full: both.
enum class Access { Read, SetValue, Full };

// Which view of HKEY_LOCAL_MACHINE\SOFTWARE a key is opened in. Bits32 is what a 32-bit program
// sees on 64-bit Windows: SOFTWARE\X is kept as SOFTWARE\WOW6432Node\X. Other hives have one
// view only.
enum class View { Default, Bits32 };

// Whether create found the key or made it.
enum class Disposition { CreatedNewKey = 1, OpenedExistingKey = 2 };

// Value types are Windows' numbers; types without a constant here are kept just the same.
using ValueType = std::uint32_t;
inline constexpr ValueType REG_NONE = 0;
inline constexpr ValueType REG_SZ = 1;
inline constexpr ValueType REG_EXPAND_SZ = 2;
inline constexpr ValueType REG_BINARY = 3;
inline constexpr ValueType REG_DWORD = 4;
inline constexpr ValueType REG_MULTI_SZ = 7;
inline constexpr ValueType REG_QWORD = 11;

} // namespace platform::registry
