// The fixture of the editor tests: a drawing, its context, an installed editor answered by a
// programmed source, a captured command line, and the check that nothing is left behind.
#pragma once

#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/ed/Leftovers.h"
#include "host/core/ed/ProgrammedSource.h"
#include "tests/support/Drawing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace edtest {

// The host's leftover check (ed::leftovers) as a test expectation.
void expectNothingLeft(const ed::Editor& editor, const char* where);

// UTF-16 text readable in failure messages.
std::string narrow(std::u16string_view text);

using testsupport::polyline;

// Members are public so that the rows of table tests can build their drawings.
class EdTest : public ::testing::Test {
public:
    EdTest();
    ~EdTest() override;
    void TearDown() override { expectNothingLeft(editor, "at the end of the test"); }

    // Appends to model space as the plug-in does and closes everything; null when that fails.
    AcDbObjectId append(AcDbEntity* entity);
    // Appends to the block's definition (made when missing).
    AcDbObjectId appendToBlock(std::u16string_view block, AcDbEntity* entity);
    AcDbObjectId addLayer(std::u16string_view name, bool off = false, bool frozen = false);
    AcDbObjectId blockId(std::u16string_view name);

    // The plan view of w by h around (cx, cy), through acedSetCurrentView.
    void zoom(double cx, double cy, double w, double h);
    ed::Viewport& viewport() { return context.view().viewport; }

    AcDbDatabase db;
    ed::SingleDrawingContext context{&db};
    ed::ProgrammedSource source;
    ed::CapturedCommandLine commandLine;
    ed::Editor editor;

private:
    ed::EditorInstallation installation_{editor};
};

} // namespace edtest
