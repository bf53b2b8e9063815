// Key and value names as the registry compares them, key paths, and the 32-bit view.
#pragma once

#include "platform/registry/RegistryTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// The form two names are compared in: every UTF-16 unit in upper case (simple Unicode mapping,
// unit by unit, as Windows compares registry names). Names keep their own case elsewhere.
std::u16string foldName(std::u16string_view name);

bool sameName(std::u16string_view a, std::u16string_view b);

// A key path below a hive root, one name per level; empty for the root itself.
using KeyPath = std::vector<std::u16string>;

// How deep a key may lie below its hive root, as in Windows. A deeper one is refused: a hive's
// text names every key with its whole path, so that text would grow with the square of the
// depth, and the tree's walks would go as deep.
constexpr std::size_t kMaxKeyDepth = 512;

// Whether a key or value name can be kept in a hive file: no line break and no unpaired
// surrogate (the file is UTF-8, one entry a line).
bool isStorableName(std::u16string_view name);

// Splits "A\B\C". The empty text is the key itself. Empty: a name is empty (leading, trailing
// or doubled backslash) or not storable.
std::optional<KeyPath> parseKeyPath(std::u16string_view path);

// The path a key really has in its hive: in the 32-bit view, HKEY_LOCAL_MACHINE\SOFTWARE\X is
// SOFTWARE\WOW6432Node\X (SOFTWARE itself included); paths already below WOW6432Node, other
// hives and the default view are unchanged.
KeyPath resolveView(Hive hive, KeyPath path, View view);

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::u16string_view hiveName(Hive hive);

} // namespace platform::registry
