// The drafting commands' fixture.
#include "DraftFixture.h"

#include "host/api/db.h"
#include "host/core/ap/ScriptRunner.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/dxf/DxfWriter.h"
#include "host/core/ed/Leftovers.h"
#include "platform/codepage/Unicode.h"

#include <ostream>
#include <sstream>

namespace drafttest {

// Runs command scripts against a host inside the test process and turns the result into text and
// counts that tests can compare. The constructor builds the application, sends the editor's output
// to a captured command line and registers the drafting commands. After that, run changes the
// current drawing, takePrinted drains the output, and drawing or saved renders what is left.
// TearDown ends with the check for leftovers, while the application still exists.
std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string utf16(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

DraftTest::DraftTest() {
    app_.emplace(ap::HostIdentity{});
    // The editor keeps using this member of the fixture, which is declared before app_ and so
    // outlives it.
    app_->editor().setCommandLine(&commandLine_);
    drafting_.emplace(app_->commands());
    EXPECT_EQ(drafting_->status(), Acad::eOk);
}

DraftTest::~DraftTest() {
    // The drafting commands were built on the application's command table, so they go before the
    // application does.
    drafting_.reset();
    app_.reset();
}

void DraftTest::TearDown() {
    expectClean("at the end of the test");
}

bool DraftTest::run(std::u16string_view script) {
    return ap::ScriptRunner(app()).run(script);
}

std::u16string DraftTest::takePrinted() {
    std::u16string text = commandLine_.text();
    commandLine_.clear();
    return text;
}

AcDbDatabase& DraftTest::database() {
    AcApDocument* doc = app().documents().curDocument();
    EXPECT_NE(doc, nullptr) << "no drawing is open";
    return *doc->database();
}

std::string DraftTest::saved() {
    return dxf::writeDxf(database());
}

// The block's id list still holds erased entities, so they are filtered out here; the rest keep
// the block's order.
std::vector<AcDbObjectId> DraftTest::entities() {
    std::vector<AcDbObjectId> live;
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database().modelSpaceId()));
    for (const AcDbObjectId id : model->entityIds()) {
        if (!id.isErased()) {
            live.push_back(id);
        }
    }
    return live;
}

namespace {

// Numbers as %g, -0 as 0.
std::ostream& operator<<(std::ostream& out, const AcGePoint3d& point) {
    const auto number = [](double value) {
        return value == 0.0 ? 0.0 : value;
    };
    return out << number(point.x) << ',' << number(point.y);
}

void height(std::ostream& out, double z) {
    if (z != 0.0) {
        out << " z=" << z;
    }
}

std::string describe(const AcDbEntity& entity) {
    std::ostringstream out;
    if (const auto* line = AcDbLine::cast(&entity)) {
        out << "LINE " << line->startPoint();
        height(out, line->startPoint().z);
        out << ' ' << line->endPoint();
        height(out, line->endPoint().z);
    } else if (const auto* polyline = AcDbPolyline::cast(&entity)) {
        out << "PLINE";
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint3d vertex;
            polyline->getPointAt(i, vertex);
            out << ' ' << vertex;
        }
        if (polyline->isClosed()) {
            out << " closed";
        }
        height(out, polyline->elevation());
    } else if (const auto* circle = AcDbCircle::cast(&entity)) {
        out << "CIRCLE " << circle->center() << ' ' << circle->radius();
    } else {
        out << utf8(entity.isA()->name());
    }
    if (entity.layer() != u"0") {
        out << " @" << utf8(entity.layer());
    }
    return out.str();
}

} // namespace

std::string DraftTest::drawing() {
    std::string text;
    for (const AcDbObjectId id : entities()) {
        text.append(describe(*AcDbEntity::cast(AcDbDatabase::peek(id)))).push_back('\n');
    }
    return text;
}

// Returns a reference into the current document's view state, so copy the list before running a
// command or closing the document if the old value is needed.
const std::vector<AcDbObjectId>& DraftTest::highlighted() {
    return app().documents().curDocument()->drawingState().view.highlighted.ids();
}

// The journal is read again on each pass, so one U may cover any number of entities. A failed U
// ends the loop, which would otherwise repeat with the same step count.
bool DraftTest::undoAll() {
    while (database().undoJournal().undoSteps() > 0) {
        if (!run(u"U")) {
            return false;
        }
    }
    return true;
}

bool DraftTest::redoAll() {
    while (database().undoJournal().redoSteps() > 0) {
        if (!run(u"REDO")) {
            return false;
        }
    }
    return true;
}

// Selection sets are counted for the whole editor, the other leftovers per open document. A
// document that has been closed is no longer looked at, so call this before closing.
void DraftTest::expectClean(std::string_view what) {
    const ed::Leftovers left = ed::leftovers(app().editor());
    EXPECT_EQ(left.selectionSets, 0u) << what << ": " << left.describe();
    for (AcApDocument* doc : app().documents().documents()) {
        EXPECT_EQ(doc->database()->numOpenObjects(), 0u) << what << ": open objects left";
        EXPECT_EQ(doc->lockDepth(), 0u) << what << ": locks left";
        EXPECT_TRUE(doc->drawingState().view.highlighted.empty())
            << what << ": highlights left after the command";
        EXPECT_EQ(doc->database()->undoJournal().groupDepth(), 0u) << what << ": a group open";
    }
}

} // namespace drafttest
