// A locked temporary file beside the target, written, flushed and renamed over it.
#include "platform/files/AtomicFile.h"

#include "platform/files/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::files {
namespace {

constexpr std::string_view kSuffix = ".saving";
// "XXXXXX", the random part that mkostemps fills in.
constexpr std::size_t kRandomLength = 6;
// Links followed before the target counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
// btime is whole seconds: a temporary file this much older than the process's start is older
// than the process whatever the rounding.
constexpr double kStartUncertainty = 2.0;

std::string quotedPath(const std::string& path) {
    return "\"" + path + "\"";
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no link); a relative
// link is relative to the folder of the link.
bool followLinks(const std::string& path, std::string& resolved, std::string& error) {
    resolved = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat status {};
        if (::lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return true;
        }
        std::vector<char> link(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t length = ::readlink(resolved.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            error = "cannot follow the link " + quotedPath(resolved) + ": " + std::strerror(errno);
            return false;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        resolved = next.starts_with('/') ? next : folderOf(resolved) + "/" + next;
    }
    error = "cannot follow the link " + quotedPath(path) + ": " + std::strerror(ELOOP);
    return false;
}

// The part of the temporary file's name taken from the target's name: all of it when it fits
// the folder's limit, else a prefix (cut between UTF-8 characters) and a hash of the whole, so
// that two long names with one prefix still get temporary files of their own.
std::string temporaryStem(const std::string& name, std::size_t nameLimit) {
    const std::size_t fixed = 2 + kRandomLength + kSuffix.size(); // ".", ".", XXXXXX, suffix
    if (nameLimit <= fixed + 16) {
        nameLimit = fixed + 16;
    }
    const std::size_t room = nameLimit - fixed;
    if (name.size() <= room) {
        return name;
    }
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08x", hash);
    std::size_t cut = room - 9;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut) + tail;
}

// The process's start in seconds since the epoch; 0 when it cannot be told.
double processStart() {
    std::ifstream self("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(self)), {});
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // The fields after the command's name start at the third (state); starttime is the 22nd.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double ticks = std::strtod(field.c_str(), nullptr);
    std::ifstream system("/proc/stat");
    std::string key;
    double bootTime = 0.0;
    while (system >> key) {
        if (key == "btime") {
            system >> bootTime;
            break;
        }
    }
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (bootTime <= 0.0 || perSecond <= 0) {
        return 0.0;
    }
    return bootTime + ticks / static_cast<double>(perSecond);
}

bool isTemporaryOf(std::string_view entry, std::string_view prefix) {
    return entry.size() == prefix.size() + kRandomLength + kSuffix.size() &&
           entry.starts_with(prefix) && entry.ends_with(kSuffix);
}

// Removes the temporary files of earlier saves of this target that were killed: ours by name,
// held by nobody (a save in progress holds its lock), older than this process.
void removeStaleTemporaries(int folderFd, const std::string& prefix) {
    const double start = processStart();
    if (start <= 0.0) {
        return;
    }
    const int listFd = ::dup(folderFd);
    DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        if (isTemporaryOf(entry->d_name, prefix)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    for (const std::string& name : stale) {
        FileDescriptor fd(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        const double modified = static_cast<double>(status.st_mtim.tv_sec) +
                                static_cast<double>(status.st_mtim.tv_nsec) * 1e-9;
        if (modified < start - kStartUncertainty && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

} // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(std::string message) {
    error_ = std::move(message);
    discard();
    return false;
}

bool AtomicFile::failWithCause(std::string_view step, const std::string& subject) {
    return fail(std::string(step) + " " + quotedPath(subject) + ": " + std::strerror(errno));
}

bool AtomicFile::open(const std::string& target, mode_t newFileMode) {
    discard();
    error_.clear();
    if (!followLinks(target, target_, error_)) {
        return false;
    }
    const std::string refused = "cannot save " + quotedPath(target_) + ": ";
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return failWithCause("cannot save", target_);
    }
    if (exists && !S_ISREG(old.st_mode)) {
        return fail(refused + notRegularReason(old.st_mode));
    }
    if (exists && old.st_nlink > 1) {
        return fail(refused + "the file has " + std::to_string(old.st_nlink) +
                    " names (hard links), and the others would keep the old content; save it "
                    "under another name");
    }
    // Root may write anything: the permission bits still say that the file is not to change.
    if (exists && (old.st_mode & 0222) == 0) {
        return fail(refused + "the file is read-only");
    }
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(refused + std::strerror(errno));
    }
    const std::string folder = folderOf(target_);
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.isOpen()) {
        return failWithCause("cannot save in the folder", folder);
    }
    const long limit = ::fpathconf(folderFd.get(), _PC_NAME_MAX);
    const std::string prefix =
        "." + temporaryStem(nameOf(target_), limit > 0 ? static_cast<std::size_t>(limit) : 255) +
        ".";
    removeStaleTemporaries(folderFd.get(), prefix);

    std::string pattern = folder + "/" + prefix + std::string(kRandomLength, 'X');
    pattern += kSuffix;
    fd_ = FileDescriptor(::mkostemps(pattern.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC));
    if (!fd_.isOpen()) {
        return failWithCause("cannot create a temporary file in", folder);
    }
    temporary_ = pattern;
    if (::flock(fd_.get(), LOCK_EX) != 0) {
        return failWithCause("cannot lock the temporary file", temporary_);
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode;
    if (::fchmod(fd_.get(), mode) != 0) {
        return failWithCause("cannot set the permissions of", temporary_);
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (!fd_.isOpen()) {
        if (error_.empty()) {
            error_ = "no file is open for saving";
        }
        return false;
    }
    if (!writeAll(fd_.get(), bytes)) {
        return failWithCause("cannot write", target_);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!fd_.isOpen()) {
        if (error_.empty()) {
            error_ = "no file is open for saving";
        }
        return false;
    }
    if (::fsync(fd_.get()) != 0) {
        return failWithCause("cannot flush to the disk", target_);
    }
    if (::fstat(fd_.get(), &written_) != 0) {
        return failWithCause("cannot examine the temporary file", temporary_);
    }
    // The lock is held through the rename: until then a later save must not take the file
    // for one left behind.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return failWithCause("cannot rename the temporary file to", target_);
    }
    temporary_.clear();
    const int closed = fd_.close();
    const std::string folder = folderOf(target_);
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (closed != 0 || !folderFd.isOpen() || ::fsync(folderFd.get()) != 0) {
        error_ = "saved " + quotedPath(target_) + ", but cannot flush the folder " +
                 quotedPath(folder) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void AtomicFile::discard() {
    fd_.close();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool replaceFile(const std::string& target, std::string_view bytes, mode_t newFileMode,
                 std::string& error, struct stat* written) {
    AtomicFile file;
    if (!file.open(target, newFileMode) || !file.write(bytes) || !file.commit()) {
        error = file.error();
        return false;
    }
    if (written != nullptr) {
        *written = file.written();
    }
    return true;
}

} // namespace platform::files
