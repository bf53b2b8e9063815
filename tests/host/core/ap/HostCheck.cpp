// The leftover check and the host fixture.
#include "HostCheck.h"

#include "host/core/ed/Leftovers.h"
#include "platform/codepage/Unicode.h"

namespace aptest {

// Converts text for the tests and checks that a step left nothing behind: no selection sets, open
// objects or document locks. The fixture runs that check on its host after each test, and a test
// can run it earlier through expectClean. The checks are non-fatal, so one call reports every
// leftover it finds.
std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string utf16(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

void expectNothingLeftBehind(ap::Application& app, std::string_view what,
                             std::initializer_list<const AcDbDatabase*> others) {
    const AcApDocManager& documents = app.documents();
    const ed::Leftovers left = ed::leftovers(app.editor());
    EXPECT_EQ(left.selectionSets, 0u) << what << ": " << left.describe();
    for (AcApDocument* doc : documents.documents()) {
        EXPECT_EQ(doc->database()->numOpenObjects(), 0u)
            << what << ": open objects left in " << utf8(doc->fileName());
        EXPECT_EQ(doc->lockDepth(), 0u) << what << ": locks left on " << utf8(doc->fileName());
    }
    for (const AcDbDatabase* database : others) {
        EXPECT_EQ(database->numOpenObjects(), 0u) << what << ": open objects left";
    }
    EXPECT_FALSE(documents.anyDocumentLocked()) << what;
}

void HostTest::restartAs(const ap::HostIdentity& identity) {
    host_.reset();
    host_.emplace(identity);
    // The editor belongs to the new host and has to be given the fixture's command line again, or
    // takePrinted would miss what it prints.
    host_->editor().setCommandLine(&commandLine_);
}

void HostTest::TearDown() {
    expectClean("at the end of the test");
}

void HostTest::expectClean(std::string_view what) {
    expectNothingLeftBehind(app(), what);
}

std::u16string HostTest::takePrinted() {
    std::u16string text = commandLine_.text();
    commandLine_.clear();
    return text;
}

} // namespace aptest
