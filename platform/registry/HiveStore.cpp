// The file of one hive in this process: cached reading, the inter-process lock, atomic saving.
#include "platform/registry/HiveStore.h"

#include "platform/codepage/Unicode.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/files/RegularFile.h"
#include "platform/registry/HiveText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>

namespace platform::registry {
namespace {

// Longer than the coarsest clock of a file system the folder may lie on (FAT: 2 s).
constexpr std::time_t kSettleSeconds = 3;

// An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over in favour of
// HOME. With none usable the result is empty, which load and acquireFileLock refuse.
std::string registryFolder() {
    const char* folder = std::getenv("KZP_REGISTRY_DIR");
    if (folder != nullptr && *folder != '\0') {
        return folder;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/cadhost/registry";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/cadhost/registry";
    }
    return {};
}

// A save by rename normally shows as a new inode; size and mtime also reveal most edits made in
// place.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The whole content of an open file, with the file's status.
bool readWhole(int fd, struct stat& status, std::string& text) {
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got == 0) {
            break; // shortened in place after fstat; the size differs, so it is read again
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        // An interrupted read adds 0 and the loop tries again.
        done += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    text.resize(done);
    return true;
}

// Compares whole seconds: a change at 100.9 read at 103.0 counts as 3, though only 2.1 seconds
// passed, still more than the 2 of the coarsest clock. An mtime in the future gives a negative
// difference and is not settled.
bool settledSince(const timespec& modified) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec >= kSettleSeconds;
}

} // namespace

HiveStore& HiveStore::forHive(Hive hive) {
    static std::mutex storesMutex;
    static std::map<std::pair<Hive, std::string>, std::unique_ptr<HiveStore>> stores;
    const std::scoped_lock guard(storesMutex);
    std::string folder = registryFolder();
    // The folder is part of the key, so a changed environment leads to another store while
    // references to the earlier one stay valid; entries are never erased.
    auto& store = stores[{hive, folder}];
    if (!store) {
        store = std::make_unique<HiveStore>(hive, std::move(folder));
    }
    return *store;
}

HiveStore::HiveStore(Hive hive, std::string folder) : hive_(hive), folder_(std::move(folder)) {
    const std::string base = folder_ + '/' + utf16ToUtf8(hiveName(hive)).text;
    file_ = base + ".reg";
    lockFile_ = base + ".lock";
}

Status HiveStore::read(const Reader& reader, std::u16string* message) {
    const std::scoped_lock guard(mutex_);
    try {
        Status status = load();
        if (status == Status::Success) {
            status = reader(*cache_);
        }
        report(status, message);
        return status;
    } catch (const std::bad_alloc&) {
        // Without a tree the next load cannot take its shortcut and builds one from the file
        // again.
        cache_.reset();
        return Status::NotEnoughMemory;
    }
}

Status HiveStore::write(const Editor& editor, std::u16string* message) {
    const std::scoped_lock guard(mutex_);
    // The lock comes before load, so that no other process using it can save between this reading
    // and the save below, which would lose its edit.
    Status status = acquireFileLock();
    const bool locked = status == Status::Success;
    try {
        if (status == Status::Success) {
            status = load();
        }
        bool changed = false;
        if (status == Status::Success) {
            status = editor(*cache_, changed);
        }
        if (status == Status::Success && changed) {
            status = save();
        }
    } catch (const std::bad_alloc&) {
        // The editor may have stopped halfway through a change. Dropping the tree keeps that state
        // from being read or saved later.
        cache_.reset();
        status = Status::NotEnoughMemory;
    }
    // Undoes only this call's own acquisition; inside a transaction the depth goes from 2 back to
    // 1 and the file stays locked.
    if (locked) {
        releaseFileLock();
    }
    report(status, message);
    return status;
}

Status HiveStore::lock(std::u16string* message) {
    // Stays locked on success, so the same thread must call unlock(). read and write can still be
    // called meanwhile, because the mutex is recursive.
    mutex_.lock();
    const Status status = acquireFileLock();
    if (status != Status::Success) {
        report(status, message);
        mutex_.unlock();
    }
    return status;
}

void HiveStore::unlock() {
    // The file lock goes first, since its depth and descriptor are guarded by the mutex.
    releaseFileLock();
    mutex_.unlock();
}

Status HiveStore::load() {
    if (folder_.empty()) {
        return failed(Status::CantRead, "no registry folder: set KZP_REGISTRY_DIR or HOME");
    }
    struct stat status {};
    const bool exists = ::stat(file_.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return failed(Status::CantRead,
                      "cannot examine \"" + file_ + "\": " + std::strerror(errno));
    }
    // The shortcut that avoids opening the file; it needs a settled tree as well as an unchanged
    // identity.
    if (exists && cache_ && settled_ && sameFile(status, cached_)) {
        return Status::Success;
    }
    files::OpenedFile opened = files::openRegularFile(file_);
    // The open decides, not the stat above: the file may have appeared or vanished in between.
    if (opened.errorNumber == ENOENT) {
        cache_ = std::make_unique<KeyNode>(std::u16string(hiveName(hive_)));
        cachedText_.clear();
        cached_ = {};
        // Keeps the shortcut closed, so a file created later is read.
        settled_ = false;
        return Status::Success;
    }
    if (!opened.ok()) {
        return failed(Status::CantRead, "cannot open \"" + file_ + "\": " + opened.error);
    }
    // Identity and content come from the same open file, which a rename cannot swap underneath.
    std::string text;
    const bool readable = readWhole(opened.fd.get(), status, text);
    if (!readable) {
        return failed(Status::CantRead, "cannot read \"" + file_ + "\": " + std::strerror(errno));
    }
    // Comparing the text is far cheaper than parsing it again while the file is not settled.
    if (!cache_ || text != cachedText_) {
        ParsedHive parsed = parseHiveText(text, hive_);
        if (!parsed.root) {
            // The tree of the earlier content must not stand in for a file that is now refused.
            // The error also keeps write from running its editor, so the file stays as it is.
            cache_.reset();
            return failed(Status::BadDatabase, "registry file \"" + file_ + "\", line " +
                                                   std::to_string(parsed.errorLine) + ": " +
                                                   parsed.error);
        }
        cache_ = std::move(parsed.root);
        cachedText_ = std::move(text);
    }
    // For a file changed at second 100 and read at 101, settled_ stays false. A load at 104 reads
    // it again, finds the same text, skips the parsing and sets settled_, after which the stat
    // alone is enough.
    cached_ = status;
    settled_ = settledSince(status.st_mtim);
    return Status::Success;
}

Status HiveStore::save() {
    struct stat written {};
    std::string error;
    std::string text = formatHiveText(*cache_, hive_);
    // A hive is private to its user, as the registry's own files are.
    if (!files::replaceFile(file_, text, 0600, error, &written)) {
        // The file may or may not hold the edit now; the next operation reads it again.
        cache_.reset();
        return failed(Status::CantWrite, error);
    }
    // The tree already matches this text, so the next load reads the file but need not parse it
    // unless another process has changed it.
    cachedText_ = std::move(text);
    cached_ = written;
    settled_ = false;
    return Status::Success;
}

Status HiveStore::acquireFileLock() {
    // A nested call must reuse the descriptor: flock belongs to the open file, so a second open
    // and flock here would wait for the first for good.
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return Status::Success;
    }
    std::string error;
    if (folder_.empty()) {
        return failed(Status::CantWrite, "no registry folder: set KZP_REGISTRY_DIR or HOME");
    }
    if (!files::makeFolders(folder_, error)) {
        return failed(Status::CantWrite, error);
    }
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failed(Status::CantWrite,
                      "cannot open \"" + lockFile_ + "\": " + std::strerror(errno));
    }
    // Waits without a time limit while another process holds the lock; a signal only restarts the
    // wait.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // The message is built before close, which could change errno.
            const Status status = failed(Status::CantWrite, "cannot lock \"" + lockFile_ +
                                                                "\": " + std::strerror(errno));
            ::close(fd);
            return status;
        }
    }
    lockFd_ = fd;
    lockDepth_ = 1;
    return Status::Success;
}

void HiveStore::releaseFileLock() {
    // Call once for each successful acquireFileLock; only the outermost release gives up the lock.
    if (--lockDepth_ == 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

// Returns the status it was given, so that a caller can record the reason and return in one
// statement.
Status HiveStore::failed(Status status, const std::string& what) {
    error_ = utf8ToUtf16(what).text;
    return status;
}

void HiveStore::report(Status status, std::u16string* message) const {
    if (message != nullptr) {
        // Other statuses clear the message, so that a reason left in error_ by an earlier failure
        // is not passed on.
        const bool fileFault = status == Status::BadDatabase || status == Status::CantRead ||
                               status == Status::CantWrite;
        *message = fileFault ? error_ : std::u16string();
    }
}

} // namespace platform::registry
