// The drafting commands' fixture: a running host with the drafting commands, scripts to drive
// them, the saved drawing's bytes to compare, and the check that nothing is left behind.
#pragma once

#include "host/core/ap/Application.h"
#include "host/core/db/Database.h"
#include "host/core/draft/DraftingCommands.h"
#include "host/core/ed/CommandLine.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drafttest {

std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);
bool contains(std::u16string_view text, std::u16string_view part);

class DraftTest : public ::testing::Test {
protected:
    DraftTest();
    ~DraftTest() override;
    void TearDown() override;

    ap::Application& app() { return *app_; }
    // Runs the script's lines (docs/script.md); true when none failed.
    bool run(std::u16string_view script);
    // What the host printed since the last call, and forget it.
    std::u16string takePrinted();

    AcDbDatabase& database();
    // The drawing as the DXF writer saves it.
    std::string saved();
    // The live (not erased) entities of model space, in drawing order.
    std::vector<AcDbObjectId> entities();
    // Those entities in a short notation, one line each: "LINE 0,0 10,0", "PLINE 0,0 10,0
    // closed", "CIRCLE 50,50 5", with " z=.." for a height and " @LAYER" for a layer other
    // than "0" (numbers as %g).
    std::string drawing();
    // The current drawing's highlighted entities.
    const std::vector<AcDbObjectId>& highlighted();
    // Every step undone (U until the journal has none) and every one redone (REDO until none);
    // false when U or REDO failed on the way.
    bool undoAll();
    bool redoAll();

    // No open object, selection set, document lock or highlight is left; says where.
    void expectClean(std::string_view what);

private:
    ed::CapturedCommandLine commandLine_;
    std::optional<ap::Application> app_;
    std::optional<draft::DraftingCommands> drafting_;
};

} // namespace drafttest
