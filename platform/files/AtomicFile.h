// Replacing a file's content atomically and durably: the one way the system saves a file.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace platform::files {

// Usage: open(target), write() as often as needed, commit(). Until commit() succeeds the target
// keeps its old content (or stays absent); a failure at any step, or destroying the object
// without a commit, removes the temporary file.
//
// The target:
// - a symbolic link is followed (to the end of a chain of links) and the file it names is
//   replaced, so that the link stays a link;
// - a folder, FIFO, device or socket is refused: it is not ours to replace by a file;
// - a file with other names (hard links) is refused: the other names would keep the old
//   content after the rename, and rewriting the file in place to keep them would leave every
//   name on a half-written file after a crash or a full disk;
// - a read-only file (no write permission bit, or not writable by this process) is refused.
//
// The temporary file is ".<name>.XXXXXX.saving" in the target's folder (so that the rename
// stays within one file system), its name cut to the folder's file-name limit (a long name
// keeps a prefix and a hash of the whole), and locked while this object holds it. Temporary
// files of that naming for the same target that no process holds and that are older than this
// process (left by a save that was killed) are removed when the next save of the target opens.
//
// The new file takes the old one's permission bits, or newFileMode for a new file.
// Every error names the target and gives the cause (strerror: "No space left on device").
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    bool open(const std::string& target, mode_t newFileMode = 0644);
    bool write(std::string_view bytes);
    // fsync, close, rename over the target, fsync of the folder. A failure to flush the folder
    // after the rename is reported, but the new content is then in place.
    bool commit();
    // Removes the temporary file.
    void discard();

    const std::string& error() const { return error_; }
    // The file replaced: the target with its symbolic links followed.
    const std::string& resolvedTarget() const { return target_; }
    // The new file's status as it was before the rename (after commit()).
    const struct stat& written() const { return written_; }

private:
    bool fail(std::string message);
    bool failWithCause(std::string_view step, const std::string& subject);

    std::string target_;
    std::string temporary_;
    FileDescriptor fd_;
    struct stat written_ {};
    std::string error_;
};

// open, write, commit in one call; the status of the new file in `written` when given.
bool replaceFile(const std::string& target, std::string_view bytes, mode_t newFileMode,
                 std::string& error, struct stat* written = nullptr);

// Writes all of bytes to fd, retrying short writes and interruptions; false with errno set
// (ENOSPC on a full disk, EFBIG past the file-size limit).
bool writeAll(int fd, std::string_view bytes);

} // namespace platform::files
