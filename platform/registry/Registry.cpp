// The registry stand-in: hives of keys and typed values, kept in text files.
#include "platform/registry/Registry.h"

#include "platform/codepage/Unicode.h"
#include "platform/registry/HiveStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::registry {
namespace {

// Tells whether a hive's file can be read and whether this process may write it, as a status with
// a message to show. The write check makes no file or folder: it tests the folder first, then the
// files in it, and stops at the first obstacle, whose error number goes into the message.
HiveCheck denied(const std::string& path, const char* what, int error) {
    return {Status::AccessDenied, utf8ToUtf16("no right to write " + std::string(what) + " \"" +
                                              path + "\": " + std::strerror(error))
                                      .text};
}

// The folder itself, or the nearest folder above it that exists.
std::string existingFolder(std::string folder) {
    // With only "/a" existing, "/a/b/c" becomes "/a/b", then "/a"; a relative name without a slash
    // ends at ".". An error other than ENOENT stops the climb and leaves the path to the caller's
    // access test.
    struct stat status {};
    while (::stat(folder.c_str(), &status) != 0 && errno == ENOENT) {
        const std::size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) {
            return ".";
        }
        folder.resize(slash == 0 ? 1 : slash);
    }
    return folder;
}

} // namespace

HiveCheck checkHive(Hive hive) {
    HiveCheck check;
    check.status = HiveStore::forHive(hive).read([](const KeyNode&) { return Status::Success; },
                                                 &check.message);
    return check;
}

HiveCheck checkHiveWritable(Hive hive) {
    const HiveStore& store = HiveStore::forHive(hive);
    if (store.folder().empty()) {
        return {Status::CantWrite, u"no registry folder: set KZP_REGISTRY_DIR or HOME"};
    }
    const std::string folder = existingFolder(store.folder());
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return denied(folder, "in the folder", errno);
    }
    // A file that does not exist passes, since the writable folder lets it be made.
    for (const std::string* file : {&store.file(), &store.lockFile()}) {
        if (::access(file->c_str(), F_OK) == 0 && ::access(file->c_str(), R_OK | W_OK) != 0) {
            return denied(*file, "the file", errno);
        }
    }
    return {};
}

} // namespace platform::registry
