// mkstemp beside the target, fsync, rename, fsync of the folder.
#include "host/core/dxf/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace dxf {

// Keeps a temporary file from being left behind, whatever step ends the work. A non-negative fd_
// means it is open, and a non-empty temporary_ means there is a name to remove. discard() checks
// each by itself, so it suits a half-finished open() or commit() and can be called again without
// effect; the destructor and fail() rely on this.
AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const std::string& step) {
    // The message is built before discard(), whose close and unlink may overwrite errno.
    error_ = step + ": " + std::strerror(errno);
    discard();
    return false;
}

bool AtomicFile::open(const std::filesystem::path& target) {
    target_ = target;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // A hidden name in the same folder: the rename stays within one file system.
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".XXXXXX");
    const std::string pattern = (folder / hidden).string();
    // mkostemp writes the chosen name over the six X's, so it needs a writable buffer with a
    // terminating zero. The target plan.dxf gives .plan.dxf.XXXXXX.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return fail("cannot create a file in " + folder.string());
    }
    temporary_ = name.data();
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // mkostemp creates the file for its owner alone, and fchmod is not narrowed by the umask.
    if (fchmod(fd_, mode) != 0) {
        return fail("cannot set the permissions of " + temporary_);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        error_ = "no file is open";
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (fsync(fd_) != 0) {
        return fail("cannot flush " + temporary_);
    }
    const int fd = fd_;
    // Cleared before the close, so that discard() after a failed close does not close the same
    // number twice.
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail("cannot close " + temporary_);
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail("cannot rename " + temporary_ + " to " + target_.string());
    }
    // The name is gone after the rename; clearing it leaves discard() nothing to unlink.
    temporary_.clear();
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // The rename is done; a folder that cannot be flushed only weakens durability.
        fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace dxf
