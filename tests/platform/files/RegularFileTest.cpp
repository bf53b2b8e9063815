// Opening and reading files that must be regular: special files are refused at once, with the
// reason, and never waited on.
#include "platform/files/RegularFile.h"

#include "SpecialFiles.h"
#include "tests/support/Scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace filestest;
using platform::files::openRegularFile;
using platform::files::readRegularFile;
using testing::HasSubstr;

// A FIFO without a writer blocks open(2) for good: the test is stopped rather than left hanging.
class Watchdog {
public:
    // SIGALRM ends the whole process by default, so a blocked open or read turns into a failed run
    // after ten seconds.
    Watchdog() { ::alarm(10); }
    // Cancels the pending alarm; left armed, it would end the process during some later test.
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// One kind of thing that may stand at a path, how to make it there, and what opening it must
// report.
struct Target {
    const char* name;
    std::function<void(const fs::path&)> make;
    // Empty for a file that is read; else a part of the reason.
    const char* refusal;
    // Compared only for refusals: ENOENT where nothing stands at the path, and 0 where something
    // is there but is of the wrong kind.
    int errorNumber;
};

TEST(RegularFile, OpensRegularFilesAndRefusesEveryOtherKindAtOnce) {
    const fs::path folder = testsupport::scratchFolder();
    const Target targets[] = {
        {"a regular file", [](const fs::path& p) { writeText(p, "content"); }, "", 0},
        {"a link to a regular file",
         [&](const fs::path& p) {
             writeText(folder / "linked", "content");
             fs::create_symlink("linked", p);
         },
         "", 0},
        {"nothing", [](const fs::path&) {}, "No such file or directory", ENOENT},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is a folder", 0},
        {"a FIFO without a writer", makeFifo, "it is a FIFO, not a regular file", 0},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             makeFifo(folder / "fifo behind a link");
             fs::create_symlink("fifo behind a link", p);
         },
         "it is a FIFO, not a regular file", 0},
        {"a socket", makeSocket, "it is a socket, not a regular file", 0},
    };
    // One ten-second alarm covers the whole loop, not each target.
    const Watchdog watchdog;
    int index = 0;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        // Every target gets a fresh number as its name, so none meets the leftovers of the one
        // before. The two links hold bare names, which resolve against the folder the link is in,
        // not the working directory.
        const fs::path path = folder / std::to_string(index++);
        target.make(path);
        // Both functions are tried on the same path: the read must refuse for the same reason as
        // the open.
        const platform::files::OpenedFile opened = openRegularFile(path.string());
        const platform::files::FileContent content = readRegularFile(path.string());
        if (*target.refusal == '\0') {
            EXPECT_TRUE(opened.ok()) << opened.error;
            EXPECT_TRUE(S_ISREG(opened.status.st_mode));
            EXPECT_EQ(content.bytes, "content");
        } else {
            EXPECT_FALSE(opened.ok());
            EXPECT_THAT(opened.error, HasSubstr(target.refusal));
            EXPECT_EQ(opened.errorNumber, target.errorNumber);
            EXPECT_FALSE(content.bytes.has_value());
            EXPECT_THAT(content.error, HasSubstr(target.refusal));
        }
    }
}

TEST(RegularFile, ReadsUpToItsLimit) {
    const fs::path path = testsupport::scratchFolder() / "file";
    writeText(path, std::string(100000, 'x'));
    // The limit is inclusive: 100000 bytes pass a limit of 100000. One byte less refuses the whole
    // file instead of returning its first 99999 bytes.
    EXPECT_EQ(readRegularFile(path.string(), 100000).bytes->size(), 100000u);
    const platform::files::FileContent tooLarge = readRegularFile(path.string(), 99999);
    EXPECT_FALSE(tooLarge.bytes.has_value());
    EXPECT_EQ(tooLarge.error, "the file is too large");
}

} // namespace
