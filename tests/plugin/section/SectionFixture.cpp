// The section tests' host fixture.
#include "SectionFixture.h"

#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/Leftovers.h"
#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocumentLock.h"

#include <cstdio>
#include <cstdlib>

namespace sectiontest {

// Runs one host application per test, with its prompts fed from a script and its output captured.
// The constructor starts the host and connects the command line and the document data. newDrawing
// or openDrawing must then supply a current document before append, which reaches the database
// through it. answer loads the replies for the next prompts, the code under test consumes them,
// and takePrinted and expectClean examine what it left.
std::string narrow(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string widen(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

std::filesystem::path sharedFile(std::string_view relative) {
    return std::filesystem::path(KZP_SHARED_DIR) / relative;
}

std::filesystem::path fixtureDrawing(std::string_view name) {
    return std::filesystem::path(KZP_SOURCE_DIR) / "tests" / "fixtures" / "drawings" / name;
}

SectionTest::SectionTest() : registryFolder_(scratchFolder("registry")) {
    // Set before the host is created, so that whatever it reads from the variable while starting
    // is the scratch folder; the 1 replaces a value left by an earlier test in the process.
    setenv("KZP_REGISTRY_DIR", registryFolder_.c_str(), 1);
    host_.emplace(ap::HostIdentity{});
    host_->editor().setCommandLine(&commandLine);
    // The executable's static initialisation ran before the host existed; the module's own
    // attaches g_DocData when the host loads it.
    host_->documents().addReactor(&g_DocData);
}

SectionTest::~SectionTest() {
    // Members are destroyed in reverse order of declaration, so script_ would go before host_.
    // Detaching both and resetting the host here keeps it from reaching a dead script.
    host_->editor().setInputSource(nullptr);
    host_->editor().setCommandLine(nullptr);
    host_.reset();
}

AcApDocument* SectionTest::newDrawing() {
    AcApDocument* doc = host_->documents().newDocument();
    zoom(0, 0, 200, 200);
    return doc;
}

AcApDocument* SectionTest::openDrawing(const std::filesystem::path& path) {
    dxf::ReadResult read = dxf::readDxfFile(path);
    EXPECT_TRUE(read.ok()) << path << ": "
                           << (read.error ? narrow(read.error->message) : std::string());
    if (!read.ok()) {
        return nullptr;
    }
    return host_->documents().addDocument(std::move(read.database), path.u16string());
}

AcDbObjectId SectionTest::append(AcDbEntity* entity, std::u16string_view layer) {
    const DocumentLock lock;
    AcDbDatabase* db = database();
    AcDbLayerTable* layers = nullptr;
    if (db->getSymbolTable(layers, AcDb::kForWrite) == Acad::eOk) {
        if (!layers->has(layer)) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(layer);
            // A record that was added belongs to the database and is closed; one that was refused
            // is still ours to delete.
            if (layers->add(record) == Acad::eOk) {
                record->close();
            } else {
                delete record;
            }
        }
        layers->close();
    }
    entity->setLayer(layer);
    const AcDbObjectId id = testsupport::appendToBlock(db->modelSpaceId(), entity);
    if (id.isNull()) {
        ADD_FAILURE() << "the entity cannot be appended to model space";
    }
    return id;
}

void SectionTest::zoom(double cx, double cy, double w, double h) {
    AcDbViewTableRecord view;
    view.setCenterPoint({cx, cy});
    view.setWidth(w);
    view.setHeight(h);
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), Acad::eOk);
}

AcGePoint2d SectionTest::viewCenter() const {
    resbuf center;
    acedGetVar(u"VIEWCTR", center);
    return center.resval.rpoint.convert2d();
}

double SectionTest::viewHeight() const {
    resbuf size;
    acedGetVar(u"VIEWSIZE", size);
    return size.resval.rreal;
}

void SectionTest::answer(std::u16string_view lines) {
    // Detached first, because emplace destroys the old script while the editor would still point
    // to it.
    host_->editor().setInputSource(nullptr);
    lockedAtPrompt.clear();
    script_.emplace(lines, lockedAtPrompt);
    host_->editor().setInputSource(&*script_);
}

ed::InputEvent SectionTest::WatchedScript::next(const ed::InputRequest& request) {
    const AcApDocument* doc = acDocManager->curDocument();
    // Noted before the script replies, so the entry shows the lock as it stood at the prompt;
    // having no current document counts as unlocked.
    locked_.push_back(doc != nullptr && doc->isWriteLocked());
    return script_.next(request);
}

std::u16string SectionTest::takePrinted() {
    std::u16string text = commandLine.text();
    commandLine.clear();
    return text;
}

void SectionTest::expectClean(std::string_view where) {
    const ed::Leftovers left = ed::leftovers(host_->editor());
    EXPECT_TRUE(left.none()) << where << ": " << left.describe();
    // Checks each document, not just the current one, since a test may open several.
    for (AcApDocument* doc : host_->documents().documents()) {
        EXPECT_EQ(doc->database()->numOpenObjects(), 0u) << where << ": open objects";
    }
    EXPECT_FALSE(host_->documents().anyDocumentLocked()) << where << ": a document is locked";
}

} // namespace sectiontest
