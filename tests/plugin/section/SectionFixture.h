// The fixture of the section tests: a running host whose prompts are answered by a script and
// whose command line is captured, drawings made in code or read from DXF, and the host's check
// that an operation left nothing behind.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/ScriptSource.h"
#include "plugin/frame/DocData.h"
#include "plugin/section/GetData.h"
#include "tests/support/Drawing.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sectiontest {

// UTF-16 text readable in failure messages.
std::string narrow(std::u16string_view text);
std::u16string widen(std::string_view text);

using testsupport::scratchFolder;

// A file of the shared data folder or of the tree's fixtures.
std::filesystem::path sharedFile(std::string_view relative);
std::filesystem::path fixtureDrawing(std::string_view name);

using testsupport::polyline;

class SectionTest : public ::testing::Test {
protected:
    SectionTest();
    ~SectionTest() override;
    // Every test ends with nothing left behind.
    void TearDown() override { expectClean("at the end of the test"); }

    // A new empty drawing, current, showing the plan window around (0, 0) of 200 by 200.
    AcApDocument* newDrawing();
    // The DXF file read into a new current document (the test fails when it cannot be read).
    AcApDocument* openDrawing(const std::filesystem::path& path);

    // Appends to model space of the current drawing on the layer (made when missing) under a
    // write lock of its own, and closes everything; the id, or null when that failed.
    AcDbObjectId append(AcDbEntity* entity, std::u16string_view layer = u"0");

    // Makes the plan window of w by h around (cx, cy) current.
    void zoom(double cx, double cy, double w, double h);
    // The centre and height of the current view.
    AcGePoint2d viewCenter() const;
    double viewHeight() const;

    // The lines answer the next prompts, one a line (see ed::ScriptSource); after the last,
    // every prompt is cancelled.
    void answer(std::u16string_view lines);
    // What was printed on the command line since the last call, which forgets it.
    std::u16string takePrinted();
    // Fails the test, saying where, when an object is open, a selection set live, or a
    // document locked.
    void expectClean(std::string_view where);

    CDocData& data() { return docData(); }
    AcDbDatabase* database() { return host_->documents().curDocument()->database(); }

    CGetData engine;
    ed::CapturedCommandLine commandLine;
    // For every prompt answered since the last answer(): whether the current document was
    // locked for writing while the user was asked.
    std::vector<bool> lockedAtPrompt;

private:
    // Answers from the script, noting the document's lock at each prompt.
    class WatchedScript : public ed::InputSource {
    public:
        WatchedScript(std::u16string_view lines, std::vector<bool>& locked)
            : script_(lines), locked_(locked) {}
        ed::InputEvent next(const ed::InputRequest& request) override;

    private:
        ed::ScriptSource script_;
        std::vector<bool>& locked_;
    };

    std::filesystem::path registryFolder_;
    std::optional<ap::Application> host_;
    std::optional<WatchedScript> script_;
};

} // namespace sectiontest
