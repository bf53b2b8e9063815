// Whether a process may change a hive: the folders and files it must write, asked of an
// ordinary user (the test drops to "nobody" in a child process when it runs as root, for whom
// every file is writable).
#include "RegistryFixture.h"
#include "platform/codepage/Unicode.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform::registry::test {
namespace {

namespace fs = std::filesystem;

// Used as both user and group id; what matters here is that it is not 0, for whom the permission
// bits would not count.
constexpr uid_t kNobody = 65534;

// InvalidHandle stays in place when the child could not be started or sent nothing. No case
// expects it, so a broken helper cannot pass for an answer.
struct Answer {
    Status status = Status::InvalidHandle;
    std::string message;
};

// checkHiveWritable for HKEY_LOCAL_MACHINE in a child process that is not root.
Answer checkAsOrdinaryUser() {
    // The child writes into channel[1] and the parent reads from channel[0]; each closes the end
    // it does not use.
    int channel[2];
    if (::pipe(channel) != 0) {
        return {};
    }
    // Dropping root cannot be undone, so it happens in a child; the parent keeps its rights for
    // preparing the next case. The child inherits KZP_REGISTRY_DIR as the caller set it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The user id goes last: once it is given up, the process may no longer change its groups.
        // If a step fails the child leaves without writing, and the parent's first read finds the
        // end of the pipe.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(1);
        }
        const HiveCheck check = checkHiveWritable(Hive::LocalMachine);
        const auto status = static_cast<std::uint32_t>(check.status);
        const std::string message = utf16ToUtf8(check.message).text;
        // The status goes first as four bytes, then the message without a length; the end of the
        // pipe marks its end.
        const bool sent = ::write(channel[1], &status, sizeof status) == sizeof status &&
                          ::write(channel[1], message.data(), message.size()) ==
                              static_cast<ssize_t>(message.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    Answer answer;
    std::uint32_t status = 0;
    // Skipped when fork failed, as child is then -1.
    if (child > 0 && ::read(channel[0], &status, sizeof status) == sizeof status) {
        answer.status = static_cast<Status>(status);
        char buffer[512];
        // Read returns 0 once no write end is open, so the parent must have closed its own copy
        // above, or this loop would wait for ever.
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            answer.message.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(channel[0]);
    // Collected so that no zombie is left; the value is not examined, since a child that failed
    // shows in the answer.
    int exitStatus = 0;
    ::waitpid(child, &exitStatus, 0);
    return answer;
}

using HiveAccessTest = RegistryTest;

TEST_F(HiveAccessTest, TheFoldersAndFilesAHiveChangeWrites) {
    const fs::perms open = fs::perms(0777);
    // May be entered and listed, but nothing can be created in it.
    const fs::perms readOnlyFolder = fs::perms(0555);
    const fs::perms readOnlyFile = fs::perms(0444);
    const fs::perms none = fs::perms::none;
    struct Case {
        const char* name;
        fs::perms base;       // the case's folder
        // For "a/b" neither folder exists yet, so the answer depends on the nearest folder that
        // does.
        const char* registry; // the registry folder below it ("" is the case's folder)
        fs::perms hiveFile;   // none: no such file
        fs::perms lockFile;
        bool allowed;
        const char* named; // what the refusal names
    };
    // The closing quote in "case\"" requires the quoted path to end there: the refusal must name
    // the existing folder that blocks the change, not the missing one below it.
    const Case cases[] = {
        {"writable folder, no hive yet", open, "", none, none, true, ""},
        {"writable folder and files", open, "", fs::perms(0666), fs::perms(0666), true, ""},
        {"folder not writable", readOnlyFolder, "", none, none, false, "case\""},
        {"hive file read-only", open, "", readOnlyFile, none, false, "HKEY_LOCAL_MACHINE.reg"},
        {"lock file read-only", open, "", none, readOnlyFile, false, "HKEY_LOCAL_MACHINE.lock"},
        {"folder made below a writable one", open, "a/b", none, none, true, ""},
        {"folder made below a read-only one", readOnlyFolder, "a/b", none, none, false, "case\""},
        {"a file where a folder must be", open, "file/sub", none, none, false, "file/sub"},
    };
    for (const Case& c : cases) {
        // A separate tree for each case, so modes and files of one do not affect another.
        const fs::path base = folder_ / c.name / "case";
        fs::create_directories(base);
        // The plain file that blocks "file/sub"; the other cases ignore it.
        std::ofstream(base / "file") << "not a folder";
        const fs::path registry = *c.registry ? base / c.registry : base;
        // Files are made while their folder is still writable and get their mode afterwards; an
        // ordinary user could not create them once the folder is read-only.
        for (const auto& [name, mode] : {std::pair("HKEY_LOCAL_MACHINE.reg", c.hiveFile),
                                         std::pair("HKEY_LOCAL_MACHINE.lock", c.lockFile)}) {
            if (mode != none) {
                std::ofstream(registry / name) << "";
                fs::permissions(registry / name, mode);
            }
        }
        fs::permissions(base, c.base);
        ::setenv("KZP_REGISTRY_DIR", registry.c_str(), 1);
        const Answer answer = checkAsOrdinaryUser();
        // Writable again before the checks, so that whatever their outcome the folder's content
        // can be removed.
        fs::permissions(base, open);
        EXPECT_EQ(answer.status, c.allowed ? Status::Success : Status::AccessDenied)
            << c.name << ": " << answer.message;
        // An allowed case names the empty string, which is found in any message, so this check
        // bites only for refusals.
        EXPECT_NE(answer.message.find(c.named), std::string::npos)
            << c.name << ": " << answer.message;
        EXPECT_FALSE(fs::exists(registry / "a")) << c.name << ": nothing is made";
    }
}

} // namespace
} // namespace platform::registry::test
