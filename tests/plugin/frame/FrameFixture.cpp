// The frame tests' host fixture.
#include "FrameFixture.h"

#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"

#include <cstdlib>

namespace frametest {

// Gives each test a host whose registry lies in a scratch folder; the environment variable is set
// before the host starts, and g_DocData joins before documents exist.
std::string narrow(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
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
