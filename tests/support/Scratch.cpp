// Per-test scratch folders; characters of parameterised test names that a path would take for
// separators become '_'.
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace testsupport {
namespace {

// Gives the caller an empty folder below the root named by the environment, with one level for the
// suite and one for the test, both cleaned here: "Reads/0" becomes "Reads_0". A second call with
// the same name in the same test deletes what the first one left there.
std::string folderName(const char* name) {
    std::string folder = name;
    for (char& c : folder) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') {
            c = '_';
        }
    }
    return folder;
}

} // namespace

std::filesystem::path scratchFolder(std::string_view name) {
    const char* root = std::getenv("KZP_TEST_SCRATCH");
    if (root == nullptr || *root == '\0') {
        std::fputs("KZP_TEST_SCRATCH is not set; run the tests through ctest\n", stderr);
        std::abort();
    }
    std::filesystem::path folder(root);
    // Null outside a running test, for example during global set-up.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        folder /= folderName(test->test_suite_name());
        folder /= folderName(test->name());
    } else {
        folder /= "outside-tests";
    }
    if (!name.empty()) {
        folder /= name;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    // This overload throws on failure, whereas an error from remove_all is ignored.
    std::filesystem::create_directories(folder);
    // Set explicitly, because the mode of a new folder depends on the umask.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    return folder;
}

} // namespace testsupport
