// The file of one hive in this process: cached reading, the inter-process lock, atomic saving.
#pragma once

#include "platform/registry/KeyNode.h"
#include "platform/registry/RegistryTypes.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::registry {

// Each hive is the file <folder>/HKEY_CURRENT_USER.reg or HKEY_LOCAL_MACHINE.reg, where the
// folder is $KZP_REGISTRY_DIR, else $XDG_CONFIG_HOME/cadhost/registry, else
// $HOME/.config/cadhost/registry. The folder is looked up at every operation, so that a change
// of KZP_REGISTRY_DIR takes effect at once. A missing file is an empty hive.
//
// Reading takes no inter-process lock: saving replaces the file by a rename, so a reader always
// sees one whole version. Writing holds an flock on <hive>.lock beside the file (a lock on the
// hive file itself would be lost at each rename), re-reads the file under it, edits and saves.
// All operations of the process on one hive share one store, serialised by a recursive mutex
// that a transaction holds for its whole length.
class HiveStore {
public:
    using Reader = std::function<Status(const KeyNode& root)>;
    // Sets `changed` when it changed the tree, which is then saved.
    using Editor = std::function<Status(KeyNode& root, bool& changed)>;

    // The store of the hive's file in the current folder; it lives until the process ends.
    static HiveStore& forHive(Hive hive);

    // When an operation fails on the file, `message` (if given) says why, naming the file, and
    // the line for a refused file.

    // Runs `reader` on the current content: the cached tree while the file is unchanged.
    Status read(const Reader& reader, std::u16string* message = nullptr);
    // Runs `editor` on the current content under the inter-process lock and saves at once when
    // it changed something. A refused file is never overwritten: the editor does not run.
    Status write(const Editor& editor, std::u16string* message = nullptr);

    // For transactions: the calling thread holds the store and the inter-process lock until
    // unlock. Re-entrant; other threads of the process wait. On failure nothing is held.
    Status lock(std::u16string* message = nullptr);
    void unlock();

    HiveStore(Hive hive, std::string folder);

    // Where the hive is kept: its folder (empty when there is none), its file and its lock file.
    const std::string& folder() const { return folder_; }
    const std::string& file() const { return file_; }
    const std::string& lockFile() const { return lockFile_; }

private:
    Status load();
    Status save();
    Status acquireFileLock();
    void releaseFileLock();
    Status failed(Status status, const std::string& what);
    void report(Status status, std::u16string* message) const;

    Hive hive_;
    std::string folder_;
    std::string file_;
    std::string lockFile_;
    std::recursive_mutex mutex_;
    int lockDepth_ = 0;
    int lockFd_ = -1;
    std::unique_ptr<KeyNode> cache_; // the parsed file; null when there is none
    std::string cachedText_;         // the text it was parsed from
    struct stat cached_ {};          // the file it was read from: device, inode, size, mtime
    // A file changed twice within one tick of the file system's clock can keep its identity
    // (a freed inode number is reused, same size, same mtime); the identity alone is trusted
    // only once the file was read well after its last change, else the text is compared.
    bool settled_ = false;
    std::u16string error_; // why the last failed step failed
};

} // namespace platform::registry
