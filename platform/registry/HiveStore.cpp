// The file of one hive in this process: cached reading, the inter-process lock, atomic saving.
#include "platform/registry/HiveStore.h"

#include "platform/registry/AtomicFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Utf.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace platform::registry {
namespace {

// Longer than the coarsest clock of a file system the folder may lie on (FAT: 2 s).
constexpr std::time_t kSettleSeconds = 3;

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
    auto& store = stores[{hive, folder}];
    if (!store) {
        store = std::make_unique<HiveStore>(hive, std::move(folder));
    }
    return *store;
}

HiveStore::HiveStore(Hive hive, std::string folder) : hive_(hive), folder_(std::move(folder)) {
    const std::string base = folder_ + '/' + *toUtf8(hiveName(hive));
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
        cache_.reset();
        return Status::NotEnoughMemory;
    }
}

Status HiveStore::write(const Editor& editor, std::u16string* message) {
    const std::scoped_lock guard(mutex_);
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
        cache_.reset();
        status = Status::NotEnoughMemory;
    }
    if (locked) {
        releaseFileLock();
    }
    report(status, message);
    return status;
}

Status HiveStore::lock(std::u16string* message) {
    mutex_.lock();
    const Status status = acquireFileLock();
    if (status != Status::Success) {
        report(status, message);
        mutex_.unlock();
    }
    return status;
}

void HiveStore::unlock() {
    releaseFileLock();
    mutex_.unlock();
}

Status HiveStore::load() {
    if (folder_.empty()) {
        return failed(Status::CantRead, "no registry folder: set KZP_REGISTRY_DIR or HOME");
    }
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0 && errno != ENOENT) {
        return failed(Status::CantRead,
                      "cannot examine \"" + file_ + "\": " + std::strerror(errno));
    }
    const bool unchanged = cache_ && settled_ && status.st_dev == cached_.device &&
                           status.st_ino == cached_.inode && status.st_size == cached_.size &&
                           status.st_mtim.tv_sec == cached_.modified.tv_sec &&
                           status.st_mtim.tv_nsec == cached_.modified.tv_nsec;
    if (unchanged) {
        return Status::Success;
    }
    cache_.reset();
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        cache_ = std::make_unique<KeyNode>(std::u16string(hiveName(hive_)));
        settled_ = false;
        return Status::Success;
    }
    if (fd < 0) {
        return failed(Status::CantRead, "cannot open \"" + file_ + "\": " + std::strerror(errno));
    }
    const Status parsed = parse(fd);
    ::close(fd);
    return parsed;
}

// Identity and content come from the same open file, which a rename cannot swap underneath.
Status HiveStore::parse(int fd) {
    struct stat status {};
    std::string text;
    bool readable = ::fstat(fd, &status) == 0;
    if (readable) {
        text.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (readable && done < text.size()) {
            const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
            if (got == 0) {
                break; // the file was shortened in place after fstat; take what is there
            }
            readable = got > 0 || errno == EINTR;
            done += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        text.resize(done);
    }
    if (!readable) {
        return failed(Status::CantRead, "cannot read \"" + file_ + "\": " + std::strerror(errno));
    }
    ParsedHive parsed = parseHiveText(text, hive_);
    if (!parsed.root) {
        return failed(Status::BadDatabase, "registry file \"" + file_ + "\", line " +
                                               std::to_string(parsed.errorLine) + ": " +
                                               parsed.error);
    }
    cache_ = std::move(parsed.root);
    cached_ = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    settled_ = settledSince(status.st_mtim);
    return Status::Success;
}

Status HiveStore::save() {
    struct stat written {};
    std::string error;
    if (!replaceFileAtomically(file_, formatHiveText(*cache_, hive_), written, error)) {
        // The file may or may not hold the edit now; the next operation reads it again.
        cache_.reset();
        return failed(Status::CantWrite, error);
    }
    cached_ = {written.st_dev, written.st_ino, written.st_size, written.st_mtim};
    settled_ = false;
    return Status::Success;
}

Status HiveStore::acquireFileLock() {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return Status::Success;
    }
    std::string error;
    if (folder_.empty()) {
        return failed(Status::CantWrite, "no registry folder: set KZP_REGISTRY_DIR or HOME");
    }
    if (!makeFolders(folder_, error)) {
        return failed(Status::CantWrite, error);
    }
    const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failed(Status::CantWrite,
                      "cannot open \"" + lockFile_ + "\": " + std::strerror(errno));
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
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
    if (--lockDepth_ == 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

Status HiveStore::failed(Status status, const std::string& what) {
    error_ = toUtf16Lossy(what);
    return status;
}

void HiveStore::report(Status status, std::u16string* message) const {
    if (message != nullptr) {
        const bool fileFault = status == Status::BadDatabase || status == Status::CantRead ||
                               status == Status::CantWrite;
        *message = fileFault ? error_ : std::u16string();
    }
}

} // namespace platform::registry
