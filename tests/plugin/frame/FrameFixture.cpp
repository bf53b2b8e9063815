// The frame tests' host fixture.
#include "FrameFixture.h"

#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"

#include <clocale>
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

CommaDecimalLocale::CommaDecimalLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    // The build makes the locale (localedef) below the build folder.
    setenv("LOCPATH", KZP_TEST_LOCPATH, 1);
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ok_ = set != nullptr && std::localeconv()->decimal_point[0] == ',';
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    unsetenv("LOCPATH");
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
