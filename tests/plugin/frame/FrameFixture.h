// The fixture of the plug-in frame's tests: a running host with a registry folder of the test's
// own, and the module-wide store attached to its document manager.
#pragma once

#include "host/core/ap/Application.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace frametest {

// UTF-16 text readable in failure messages.
std::string narrow(std::u16string_view text);

using testsupport::scratchFolder;

using testsupport::CommaDecimalLocale;

class FrameTest : public ::testing::Test {
protected:
    // Points KZP_REGISTRY_DIR at a fresh folder and starts the host. The test executable's
    // static initialisation ran before any document manager existed, so g_DocData is attached
    // here, as the module's own static initialisation attaches it when the host loads it.
    FrameTest();
    // Closes every document (g_DocData hears it and erases their records), then ends the host.
    ~FrameTest() override;

    ap::Application& host() { return *host_; }
    AcApDocManager& documents() { return host_->documents(); }
    const std::filesystem::path& registryFolder() const { return registryFolder_; }

    std::filesystem::path registryFolder_;
    std::optional<ap::Application> host_;
};

} // namespace frametest
