// The host's check that nothing is left behind after an operation (no open object, no selection
// set, no document lock), and a fixture with a running host whose command line is captured.
#pragma once

#include "host/core/ap/Application.h"
#include "host/core/db/Database.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/rx/RxDictionary.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace aptest {

// Fails the current test, saying where (`what`), when a database of an open document (or one
// of `others`) has an open object, the editor holds a selection set (ed::leftovers), or a
// document holds a lock.
void expectNothingLeftBehind(ap::Application& app, std::string_view what,
                             std::initializer_list<const AcDbDatabase*> others = {});

std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);

using testsupport::scratchFolder;

class HostTest : public ::testing::Test {
protected:
    HostTest() { restartAs(ap::HostIdentity{}); }
    void TearDown() override;
    ap::Application& app() { return *host_; }
    // Ends the fixture's host and starts another with that identity.
    void restartAs(const ap::HostIdentity& identity);
    // The check above, for the fixture's host.
    void expectClean(std::string_view what);
    // What the host printed since the last call, and forget it.
    std::u16string takePrinted();

    ed::CapturedCommandLine commandLine_;
    std::optional<ap::Application> host_;
};

} // namespace aptest
