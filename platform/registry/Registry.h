// The registry stand-in: hives of keys and typed values, kept in text files (see README.md).
#pragma once

#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryTypes.h"
#include "platform/registry/Transaction.h"

#include <string>

namespace platform::registry {

struct HiveCheck {
    Status status = Status::Success;
    std::u16string message; // names the file, and the line when the file is refused
};

// Whether the hive's file can be read and parsed now: for a caller that got BadDatabase or
// CantRead from an operation and wants the message to show. A missing file is an empty hive.
HiveCheck checkHive(Hive hive);

// Whether this process may change the hive, asked before it changes anything: the hive's folder
// can be written and searched (while it does not exist, the nearest folder above it that does,
// where it would be made), and so can the hive's file and lock file where they exist. This is
// what stands for an administrator's rights on HKEY_LOCAL_MACHINE. AccessDenied (or CantWrite
// when there is no registry folder at all) names the path that cannot be written.
HiveCheck checkHiveWritable(Hive hive);

} // namespace platform::registry
