// The fixture of the companion's tests: a running host with the companion's commands registered
// as its module registers them, prompts answered by a script, the command line captured, the
// engine's acquisition through a scripted pick, and the host's check that nothing is left
// behind.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/ScriptSource.h"
#include "plugin/frame/DocData.h"
#include "plugin/section/GetData.h"
#include "plugin/tools/ToolsApp.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolstest {

std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

std::filesystem::path sharedFile(std::string_view relative);
std::filesystem::path fixtureDrawing(std::string_view name);
std::filesystem::path sampleDrawing();

// A lightweight polyline through the plan points at the elevation.
AcDbPolyline* polyline(const std::vector<AcGePoint2d>& points, double elevation = 0);

// Runs /usr/bin/python3 with the script of this folder and the arguments; its output, and
// whether it exited with 0.
struct PythonRun {
    bool ok = false;
    std::string output;
};
PythonRun runPython(std::string_view script, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});

class ToolsTest : public ::testing::Test {
protected:
    ToolsTest();
    ~ToolsTest() override;
    void TearDown() override { expectClean("at the end of the test"); }

    // A new empty drawing, current.
    AcApDocument* newDrawing();
    // The DXF file read into a new current document (the test fails when it cannot be read).
    AcApDocument* openDrawing(const std::filesystem::path& path);
    // Appends to model space of the current drawing on the layer (made when missing).
    AcDbObjectId append(AcDbEntity* entity, std::u16string_view layer = u"0");

    // The lines answer the next prompts, one a line; after the last, every prompt is cancelled.
    void answer(std::u16string_view lines);
    // Runs the command as typed, answering its prompts with the lines.
    ap::CommandResult run(std::u16string_view command, std::u16string_view lines = {});
    // "获取交点数据": the engine's pick of the section line at the point.
    void acquireAt(const AcGePoint2d& pick);
    // Makes the plan window of w by h around (cx, cy) current.
    void zoom(double cx, double cy, double w, double h);
    // Shows the whole drawing.
    void zoomExtents();

    std::u16string takePrinted();
    void expectClean(std::string_view where);

    CDocData& data() { return docData(); }
    AcDbDatabase* database() { return host_->documents().curDocument()->database(); }
    ap::Application& host() { return *host_; }

    CGetData engine;
    ed::CapturedCommandLine commandLine;

private:
    std::filesystem::path registryFolder_;
    std::optional<ap::Application> host_;
    std::optional<ed::ScriptSource> script_;
    CKZPToolsApp app_;
};

} // namespace toolstest
