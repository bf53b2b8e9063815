// The checks on the way to a module file, one folder descriptor at a time.
#include "host/core/ap/TrustedFile.h"

#include "host/core/ap/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace ap {

namespace {

// Generous: the kernel itself gives up after 40.
constexpr int kMaxSymbolicLinks = 40;

std::u16string quotedPath(std::string_view path) {
    return quoted(utf16(path));
}

std::u16string systemError(int error) {
    return utf16(std::strerror(error));
}

// Splits at slashes and drops empty and "." parts: "/a//./b/../c" gives a, b, "..", c. The ".."
// stays in the list because b may be a symbolic link, and then its parent is known only once the
// link has been followed.
std::deque<std::string> components(std::string_view path) {
    std::deque<std::string> parts;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t slash = std::min(path.find('/', pos), path.size());
        const std::string_view part = path.substr(pos, slash - pos);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        pos = slash + 1;
    }
    return parts;
}

// The effective user counts, not the real one, since it is the one whose rights the process uses.
bool ownedByUserOrRoot(const struct stat& st) {
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// Group write counts even when the group has no other member: mode 0664 is refused like 0666,
// while 0644 passes.
bool othersMayWrite(const struct stat& st) {
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder reached on the way, with the path it was reached by (for messages).
struct Folder {
    FileDescriptor fd;
    std::string path;
};

// Returns an empty string when the folder passes, otherwise the reason. It examines the open
// descriptor; the path serves the messages only.
std::u16string checkFolder(const Folder& folder) {
    struct stat st {};
    if (::fstat(folder.fd.get(), &st) != 0) {
        return concat({u"the folder ", quotedPath(folder.path), u" cannot be examined: ",
                       systemError(errno)});
    }
    if (!ownedByUserOrRoot(st)) {
        return concat({u"the folder ", quotedPath(folder.path), u" belongs to another user"});
    }
    // Mode 1777 passes thanks to the sticky bit; 0777 and 0775 do not.
    if (othersMayWrite(st) && (st.st_mode & S_ISVTX) == 0) {
        return concat({u"the folder ", quotedPath(folder.path),
                       u" is writable by group or others, so its entries can be replaced"});
    }
    return {};
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

} // namespace

TrustedFile openTrustedFile(std::string_view path) {
    TrustedFile result;
    if (path.empty() || path.front() != '/') {
        result.why = quotedPath(path) + u" is not an absolute path";
        return result;
    }
    // The stack of open folders from the root down to the one where the next name is looked up.
    // The root stays at the bottom, and each folder has passed checkFolder before a name is looked
    // up in it.
    std::vector<Folder> folders;
    // Starts the walk again at the root; used at the beginning and whenever a link has an absolute
    // target.
    auto openRoot = [&folders]() {
        folders.clear();
        folders.push_back({FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), "/"});
        return checkFolder(folders.back());
    };
    if (std::u16string why = openRoot(); !why.empty()) {
        result.why = std::move(why);
        return result;
    }
    // Nothing is left of a path such as "/" or "/.", which names the root folder itself.
    std::deque<std::string> pending = components(path);
    if (pending.empty()) {
        result.why = quotedPath(path) + u" is not a regular file";
        return result;
    }
    int links = 0;
    // Takes one name at a time from the front. A followed link puts the names of its target back
    // at the front, so the list can grow while it is worked through.
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == "..") {
            // Going up returns to the parent's descriptor, already open and checked, without a new
            // lookup. At the root ".." stays at the root, as it does for the kernel.
            if (folders.size() > 1) {
                folders.pop_back();
            }
            continue;
        }
        // A reference into the vector: it must not be used after openRoot or push_back, which may
        // invalidate it. Both are followed by the next turn of the loop or a return.
        const Folder& parent = folders.back();
        const std::string entryPath = joined(parent.path, name);
        const bool last = pending.empty();
        struct stat st {};
        // Without AT_SYMLINK_NOFOLLOW this would describe the target of a link, and neither the
        // link's owner nor its being a link would be seen.
        if (::fstatat(parent.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result.why = quotedPath(entryPath) + u": " + systemError(errno);
            return result;
        }
        if (!ownedByUserOrRoot(st)) {
            result.why = quotedPath(entryPath) + u" belongs to another user";
            return result;
        }
        if (S_ISLNK(st.st_mode)) {
            // Links are followed only while more names are to come; one in the last place is
            // refused.
            if (last) {
                result.why = quotedPath(entryPath) + u" is a symbolic link";
                return result;
            }
            // Counts over the whole walk, not per folder, so links that point at each other come
            // to an end: 40 are followed, the 41st is refused.
            if (++links > kMaxSymbolicLinks) {
                result.why = quotedPath(path) + u" has too many symbolic links";
                return result;
            }
            // One byte more than the size just reported. readlinkat cuts a long target without an
            // error, so a full buffer is the sign that the target grew: with a size of 5 the
            // buffer has 6 bytes, a result of 5 is accepted and 6 is refused.
            std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
            const ssize_t n =
                ::readlinkat(parent.fd.get(), name.c_str(), target.data(), target.size());
            if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
                result.why = quotedPath(entryPath) + u" changed while it was examined";
                return result;
            }
            target.resize(static_cast<std::size_t>(n));
            auto parts = components(target);
            // A relative target goes on from the folder that holds the link, still on top of the
            // stack. With "x" and "m" pending, a link to "../lib" leaves "..", "lib", "x", "m".
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (!target.empty() && target.front() == '/') {
                if (std::u16string why = openRoot(); !why.empty()) {
                    result.why = std::move(why);
                    return result;
                }
            }
            continue;
        }
        if (!last) {
            if (!S_ISDIR(st.st_mode)) {
                result.why = quotedPath(entryPath) + u" is not a folder";
                return result;
            }
            // O_PATH gives a descriptor for lookups and fstat without needing read permission on
            // the folder.
            Folder folder{FileDescriptor(::openat(parent.fd.get(), name.c_str(),
                                                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                          entryPath};
            // The name was looked up twice, by fstatat and by openat. Equal device and inode
            // numbers show that both reached the same folder and that it was not swapped in
            // between.
            struct stat opened {};
            if (!folder.fd.isOpen() || ::fstat(folder.fd.get(), &opened) != 0 ||
                opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
                result.why = quotedPath(entryPath) + u" changed while it was examined";
                return result;
            }
            if (std::u16string why = checkFolder(folder); !why.empty()) {
                result.why = std::move(why);
                return result;
            }
            folders.push_back(std::move(folder));
            continue;
        }
        // The type is confirmed only after opening, so the open itself must do no harm: O_NONBLOCK
        // keeps it from waiting on a FIFO, and O_NOCTTY keeps a terminal from becoming the
        // controlling one.
        FileDescriptor file(::openat(parent.fd.get(), name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.isOpen()) {
            // With O_NOFOLLOW, ELOOP means that the entry has become a link since fstatat looked
            // at it.
            result.why = errno == ELOOP ? quotedPath(entryPath) + u" is a symbolic link"
                                        : quotedPath(entryPath) + u": " + systemError(errno);
            return result;
        }
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0 || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino) {
            result.why = quotedPath(entryPath) + u" changed while it was examined";
            return result;
        }
        // From here on the tests use the status of the open file, since owner and mode may have
        // changed after the first look. A folder as last name also ends here, because it can be
        // opened for reading.
        if (!S_ISREG(opened.st_mode)) {
            result.why = quotedPath(entryPath) + u" is not a regular file";
            return result;
        }
        if (!ownedByUserOrRoot(opened)) {
            result.why = quotedPath(entryPath) + u" belongs to another user";
            return result;
        }
        if (othersMayWrite(opened)) {
            result.why = quotedPath(entryPath) + u" is writable by group or others";
            return result;
        }
        // The descriptor is handed over only after the last check; the returns above leave fd
        // unset and give a reason.
        result.fd = std::move(file);
    }
    return result;
}

} // namespace ap
