// The running test's own folder for the files it writes, under the build tree's scratch folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

// KZP_TEST_SCRATCH/<suite>/<test>[/name], emptied and made anew (mode 0755, as module loading
// wants its folders). Tests run in parallel, one process each, so every test has a folder of
// its own. Without KZP_TEST_SCRATCH a test would write where it must not (the registry falls
// back to the user's own): the process stops at once.
std::filesystem::path scratchFolder(std::string_view name = {});

} // namespace testsupport
