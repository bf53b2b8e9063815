// The frame tests' host fixture.
#include "FrameFixture.h"

#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace frametest {

std::string narrow(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::filesystem::path scratchFolder(std::string_view name) {
    // Without the scratch folder a test would write where it must not (the registry falls back
    // to the user's own): stop at once.
    const char* root = std::getenv("KZP_TEST_SCRATCH");
    if (root == nullptr || *root == '\0') {
        std::fputs("KZP_TEST_SCRATCH is not set; run the tests through ctest\n", stderr);
        std::abort();
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(root) / test->test_suite_name() / test->name() / name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    return folder;
}

FrameTest::FrameTest() : registryFolder_(scratchFolder("registry")) {
    setenv("KZP_REGISTRY_DIR", registryFolder_.c_str(), 1);
    host_.emplace(ap::HostIdentity{});
    documents().addReactor(&g_DocData);
}

FrameTest::~FrameTest() {
    host_.reset();
}

} // namespace frametest
