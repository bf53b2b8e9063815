// The registry stand-in: hives of keys and typed values, kept in text files.
#include "platform/registry/Registry.h"

#include "platform/registry/HiveStore.h"

namespace platform::registry {

HiveCheck checkHive(Hive hive) {
    HiveCheck check;
    check.status = HiveStore::forHive(hive).read([](const KeyNode&) { return Status::Success; },
                                                 &check.message);
    return check;
}

} // namespace platform::registry
