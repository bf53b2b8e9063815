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

} // namespace platform::registry
