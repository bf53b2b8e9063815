// The one atomic writer: what it replaces and what it refuses, the cause of a failed write, the
// temporary files killed saves left behind, and names at the file-name limit.
#include "platform/files/AtomicFile.h"

#include "SpecialFiles.h"
#include "tests/support/Scratch.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace filestest;
using platform::files::AtomicFile;
using platform::files::replaceFile;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Lists one folder without descending, hidden names included, so a temporary file left behind
// shows up. The set is sorted, which makes comparisons independent of the order the file system
// gives.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Names that begin with '.' and end with ".saving": the writer's temporary files.
std::set<std::string> temporariesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : namesIn(folder)) {
        if (name.starts_with('.') && name.ends_with(".saving")) {
            names.insert(name);
        }
    }
    return names;
}

// Saves through replaceFile and returns the error text, or an empty string on success. The mode
// 0644 is what the tests ask for; a file that already exists keeps its own.
std::string save(const fs::path& target, const std::string& content) {
    std::string error;
    return replaceFile(target.string(), content, 0644, error) ? std::string() : error;
}

// UTIME_OMIT leaves the access time alone; the second entry is the modification time. The ASSERT
// returns from this helper only, so the calling test goes on after a failure, though it is marked
// failed.
void setModifiedHoursAgo(const fs::path& path, int hours) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - hours * 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(AtomicFile, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    const fs::path folder = testsupport::scratchFolder();
    fs::create_directory(folder / "real");
    writeText(folder / "real" / "map.dxf", "old");
    // A chain: a relative link to a link in another folder, to the file.
    fs::create_symlink("real/map.dxf", folder / "second");
    fs::create_directory(folder / "links");
    // A relative link is resolved from the folder that holds it, so "../second" leads from links
    // to second, and that on to real/map.dxf. Resolving it from the working directory or from the
    // scratch folder would miss the file.
    fs::create_symlink("../second", folder / "links" / "first");

    AtomicFile file;
    ASSERT_TRUE(file.open((folder / "links" / "first").string())) << file.error();
    // Both paths are made canonical because the resolved target may be spelled differently, for
    // instance with ".." in it.
    EXPECT_EQ(fs::canonical(file.resolvedTarget()), fs::canonical(folder / "real" / "map.dxf"));
    ASSERT_TRUE(file.write("new") && file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(folder / "links" / "first"));
    EXPECT_TRUE(fs::is_symlink(folder / "second"));
    EXPECT_EQ(readText(folder / "real" / "map.dxf"), "new");
    // The exact listings also show that no temporary file stays, neither beside the real file nor
    // beside the link.
    EXPECT_THAT(namesIn(folder / "real"), ElementsAre("map.dxf"));
    EXPECT_THAT(namesIn(folder / "links"), ElementsAre("first"));

    // A link to a file not yet there: the file is made where the link points.
    fs::create_symlink("real/drawing.dxf", folder / "dangling");
    EXPECT_EQ(save(folder / "dangling", "made"), "");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
    EXPECT_EQ(readText(folder / "real" / "drawing.dxf"), "made");

    // A loop of links is refused.
    fs::create_symlink("loop b", folder / "loop a");
    fs::create_symlink("loop a", folder / "loop b");
    EXPECT_THAT(save(folder / "loop a", "x"), HasSubstr("Too many levels of symbolic links"));
}

// One target that a save must refuse: make builds it at the given path, reason is a part of the
// expected error, and unchanged checks it after the attempt.
struct Refusal {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
    // What stands at the target afterwards: unchanged.
    std::function<bool(const fs::path&)> unchanged;
};

TEST(AtomicFile, RefusesTargetsItMustNotReplace) {
    const fs::path folder = testsupport::scratchFolder();
    const auto isFile = [](const std::string& text) {
        // The text is captured by value because the returned check is called long after the
        // argument is gone.
        return [text](const fs::path& p) {
            return fs::is_regular_file(p) && readText(p) == text;
        };
    };
    const Refusal refusals[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         "it is a folder",
         [](const fs::path& p) {
             return fs::is_directory(p / "inside");
         }},
        {"a FIFO", makeFifo, "it is a FIFO, not a regular file",
         [](const fs::path& p) {
             return fs::is_fifo(p);
         }},
        {"a socket", makeSocket, "it is a socket, not a regular file",
         [](const fs::path& p) {
             return fs::is_socket(p);
         }},
        {"a link to a FIFO",
         [](const fs::path& p) {
             makeFifo(p.parent_path() / "fifo behind a link");
             // The link is followed before the kind is judged, so the reason names the FIFO and
             // not the link.
             fs::create_symlink("fifo behind a link", p);
         },
         "it is a FIFO, not a regular file",
         [](const fs::path& p) {
             return fs::is_symlink(p) && fs::is_fifo(p.parent_path() / "fifo behind a link");
         }},
        {"a file with a second name",
         [](const fs::path& p) {
             writeText(p, "old");
             // Putting a new file in place of one name would part the two: the second name would
             // keep the old content.
             fs::create_hard_link(p, p.parent_path() / "second name");
         },
         "the file has 2 names (hard links)",
         [&](const fs::path& p) {
             return isFile("old")(p) && isFile("old")(p.parent_path() / "second name") &&
                    fs::hard_link_count(p) == 2;
         }},
        // Refused even for root, who could write it: its bits say it is not to change.
        {"a read-only file",
         [](const fs::path& p) {
             writeText(p, "old");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
         },
         "the file is read-only", isFile("old")},
        {"a file in a missing folder", [](const fs::path&) {}, "No such file or directory",
         [](const fs::path& p) {
             return !fs::exists(p.parent_path());
         }},
    };
    int index = 0;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Each case gets its own numbered folder, so the listings before and after hold nothing of
        // the other cases.
        const fs::path place = folder / std::to_string(index++);
        fs::create_directory(place);
        fs::path target = place / "target";
        // This target lies one level deeper, in a folder that is not created; place itself exists,
        // since namesIn needs it.
        if (std::string(refusal.name) == "a file in a missing folder") {
            target = place / "missing" / "target";
        }
        refusal.make(target);
        // Taken after make, so the files it created are part of the expected state; a leftover
        // temporary or a vanished name makes the later comparison fail.
        const std::set<std::string> before = namesIn(place);
        const std::string error = save(target, "new");
        EXPECT_THAT(error, StartsWith("cannot save"));
        EXPECT_THAT(error, HasSubstr(refusal.reason));
        EXPECT_TRUE(refusal.unchanged(target));
        EXPECT_EQ(namesIn(place), before);
    }
}

TEST(AtomicFile, AFailedWriteGivesItsCauseAndLeavesTheOldFile) {
    // A full disk, as the write path meets it.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Cleared first, so the ENOSPC checked below must come from writeAll and not from an earlier
    // call.
    errno = 0;
    EXPECT_FALSE(platform::files::writeAll(full, "any bytes"));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_STREQ(std::strerror(errno), "No space left on device");
    ::close(full);

    // The whole save stopped by the file-size limit (EFBIG), as a full disk stops it.
    const fs::path folder = testsupport::scratchFolder();
    const fs::path target = folder / "map.dxf";
    writeText(target, "old");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with EFBIG instead and the writer can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; it can be raised again up to the untouched hard limit
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes are well beyond the 4096 allowed. The limit holds for the whole process, so it
    // and the signal handler are restored before the results are checked.
    const std::string error = save(target, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, "cannot write \"" + target.string() + "\": File too large");
    EXPECT_EQ(readText(target), "old");
    EXPECT_THAT(namesIn(folder), ElementsAre("map.dxf"));
}

// An existing file's 0640 wins over the 0644 that save passes; for a file not yet there the
// requested mode, here 0600, applies.
TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    const fs::path folder = testsupport::scratchFolder();
    writeText(folder / "shared.txt", "old");
    ::chmod((folder / "shared.txt").c_str(), 0640);
    ASSERT_EQ(save(folder / "shared.txt", "new"), "");
    std::string error;
    ASSERT_TRUE(replaceFile((folder / "private.txt").string(), "new", 0600, error)) << error;
    struct stat status {};
    ASSERT_EQ(::stat((folder / "shared.txt").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((folder / "private.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A leftover goes only if it is named for this target, is older than this process and is not
// locked. Each file made below fails one of these conditions or the naming pattern, and must stay.
TEST(AtomicFile, RemovesOnlyTheTemporariesThatKilledSavesOfTheTargetLeft) {
    const fs::path folder = testsupport::scratchFolder();
    writeText(folder / "map.dxf", "old");
    // A save killed half-way in another process: its temporary file stays.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never deleted, and the process ends with _exit, so the destructor that would discard the
        // temporary file does not run, just as in a killed save. _exit also keeps the child from
        // running the test program's exit handlers.
        AtomicFile* file = new AtomicFile;
        const bool written = file->open((folder / "map.dxf").string()) && file->write("half");
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status 0 tells that the child opened and wrote its file; without this check a
    // failed child could look like a missing leftover.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::set<std::string> killed = temporariesIn(folder);
    ASSERT_EQ(killed.size(), 1u);
    // That was a while ago, before this process started.
    setModifiedHoursAgo(folder / *killed.begin(), 1);

    const std::string held = ".map.dxf.Held00.saving";    // a save in progress holds its lock
    const std::string recent = ".map.dxf.Recent.saving";  // newer than this process
    const std::string other = ".other.dxf.Other0.saving"; // another target's
    const std::string foreign = ".map.dxf.Foreign";       // not of our naming
    for (const std::string& name : {held, recent, other, foreign}) {
        writeText(folder / name, "x");
        // The recent file keeps its fresh modification time, the one thing that protects it, as it
        // is neither locked nor misnamed.
        if (name != recent) {
            setModifiedHoursAgo(folder / name, 1);
        }
    }
    // flock locks belong to the open file description, so the writer's own attempt on this file
    // conflicts even within the same process. The descriptor must stay open until the save is
    // over, as closing it releases the lock.
    const int holder = ::open((folder / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    ASSERT_EQ(save(folder / "map.dxf", "new"), "");
    ::close(holder);
    EXPECT_EQ(readText(folder / "map.dxf"), "new");
    // The child's leftover is the one name missing here.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"map.dxf", held, recent, other, foreign}));
}

TEST(AtomicFile, SavesNamesUpToTheFileNameLimit) {
    const fs::path folder = testsupport::scratchFolder();
    // 255 bytes is the limit of one name; "图" is three bytes, so a cut falls inside one.
    std::string chinese;
    // The loop stops at 252 bytes, 84 characters; with ".d" the name has 254.
    while (chinese.size() + 3 <= 253) {
        chinese += "图";
    }
    // A temporary name adds at least a leading dot and ".saving", 8 bytes, so even 248 gives 256
    // and must be shortened. The last two names are 255 bytes long and share their first 250, so
    // shortened forms of them may look alike.
    const std::string names[] = {
        std::string(248, 'a'),           std::string(255, 'b'),           chinese + ".d",
        std::string(250, 'c') + "1.dxf", std::string(250, 'c') + "2.dxf",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path target = folder / name;
        AtomicFile file;
        ASSERT_TRUE(file.open(target.string())) << file.error();
        // The content is the name itself, so text that ended up under another name would be
        // noticed.
        ASSERT_TRUE(file.write(name));
        // The temporary file's name while the save is open.
        const std::set<std::string> temporaries = temporariesIn(folder);
        // Exactly one also means that the save of the previous round has left none.
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_LE(temporaries.begin()->size(), 255u);
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(readText(target), name);
    }
    EXPECT_THAT(temporariesIn(folder), IsEmpty());
}

// Without a commit, the end of the scope discards the save: neither the target nor a temporary
// file remains.
TEST(AtomicFile, ADiscardedSaveLeavesNothing) {
    const fs::path folder = testsupport::scratchFolder();
    {
        AtomicFile file;
        ASSERT_TRUE(file.open((folder / "new.dxf").string()));
        ASSERT_TRUE(file.write("unfinished"));
    }
    EXPECT_THAT(namesIn(folder), IsEmpty());
}

} // namespace
