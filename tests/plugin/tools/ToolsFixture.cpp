// The companion tests' host fixture.
#include "ToolsFixture.h"

#include "host/core/ap/Zoom.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/Leftovers.h"
#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocumentLock.h"
#include "tests/support/Process.h"

#include <cstdlib>

namespace toolstest {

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

std::filesystem::path sampleDrawing() {
    return std::filesystem::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf";
}

// The caller owns the new polyline until it is handed to append.
AcDbPolyline* polyline(const std::vector<AcGePoint2d>& points, double elevation) {
    auto* pline = new AcDbPolyline(static_cast<unsigned int>(points.size()));
    for (unsigned int i = 0; i < points.size(); ++i) {
        pline->addVertexAt(i, points[i]);
    }
    pline->setElevation(elevation);
    return pline;
}

PythonRun runPython(std::string_view script, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
    const std::filesystem::path folder = testsupport::scratchFolder("python");
    // env takes the leading NAME=value words as settings and the first other word as the program,
    // so the environment has to come before the interpreter, and the script before its arguments.
    std::vector<std::string> command{"env"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back("/usr/bin/python3");
    command.push_back(std::string(KZP_SOURCE_DIR) + "/tests/plugin/tools/" + std::string(script));
    command.insert(command.end(), arguments.begin(), arguments.end());
    const testsupport::Outcome outcome = testsupport::runProgram(command, folder / "output.txt");
    return {outcome.exitCode == 0, outcome.output};
}

ToolsTest::ToolsTest() : registryFolder_(testsupport::scratchFolder("registry")) {
    // Set before the host is built, which is possible because host_ is an optional filled on the
    // next line. The 1 replaces the folder of an earlier test in the same process.
    setenv("KZP_REGISTRY_DIR", registryFolder_.c_str(), 1);
    host_.emplace(ap::HostIdentity{});
    host_->editor().setCommandLine(&commandLine);
    // The executable's static initialisation ran before the host existed.
    host_->documents().addReactor(&g_DocData);
    // The commands as the module's load registers them.
    app_.dispatch(AcRx::kInitAppMsg, nullptr);
}

ToolsTest::~ToolsTest() {
    // The reverse of the constructor: the commands are unloaded while the host still exists. The
    // editor then lets go of the script and the command line, both members of this fixture, before
    // the host is destroyed.
    app_.dispatch(AcRx::kUnloadAppMsg, nullptr);
    host_->editor().setInputSource(nullptr);
    host_->editor().setCommandLine(nullptr);
    host_.reset();
}

AcApDocument* ToolsTest::newDrawing() {
    AcApDocument* doc = host_->documents().newDocument();
    zoom(0, 0, 200, 200);
    return doc;
}

AcApDocument* ToolsTest::openDrawing(const std::filesystem::path& path) {
    dxf::ReadResult read = dxf::readDxfFile(path);
    EXPECT_TRUE(read.ok()) << path << ": "
                           << (read.error ? narrow(read.error->message) : std::string());
    if (!read.ok()) {
        // The failure above does not stop the test, so callers have to check for null before they
        // use the drawing.
        return nullptr;
    }
    AcApDocument* doc = host_->documents().addDocument(std::move(read.database), path.u16string());
    zoomExtents();
    return doc;
}

// Takes over the entity: on success the database owns it and it is closed, on failure it is
// deleted. Either way the caller goes on with the id, which is null after a failure.
AcDbObjectId ToolsTest::append(AcDbEntity* entity, std::u16string_view layer) {
    const DocumentLock lock;
    AcDbDatabase* db = database();
    AcDbLayerTable* layers = nullptr;
    if (db->getSymbolTable(layers, AcDb::kForWrite) == Acad::eOk) {
        // The layer has to be in the table before the entity is put on it by name.
        if (!layers->has(layer)) {
            auto* record = new AcDbLayerTableRecord();
            record->setName(layer);
            if (layers->add(record) == Acad::eOk) {
                record->close();
            } else {
                // A record the table refused still belongs to this function; one it accepted is
                // closed instead.
                delete record;
            }
        }
        layers->close();
    }
    entity->setLayer(layer);
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        ADD_FAILURE() << "model space cannot be opened";
        return {};
    }
    AcDbObjectId id;
    if (model->appendAcDbEntity(id, entity) != Acad::eOk) {
        model->close();
        delete entity;
        ADD_FAILURE() << "the entity cannot be appended";
        return {};
    }
    entity->close();
    model->close();
    return id;
}

void ToolsTest::answer(std::u16string_view lines) {
    // The editor holds a pointer to the current script, and emplace destroys that script, so the
    // pointer is taken away first and set again afterwards.
    host_->editor().setInputSource(nullptr);
    script_.emplace(lines);
    host_->editor().setInputSource(&*script_);
}

ap::CommandResult ToolsTest::run(std::u16string_view command, std::u16string_view lines) {
    // Replaces the script, so answers left over from an earlier command cannot reach this one.
    answer(lines);
    return host_->runCommand(command);
}

void ToolsTest::acquireAt(const AcGePoint2d& pick) {
    // to_string writes six decimals, so the pick is rounded to a millionth: 5 becomes 5.000000.
    answer(widen(std::to_string(pick.x) + "," + std::to_string(pick.y)));
    engine.GetSectionLine();
}

void ToolsTest::zoom(double cx, double cy, double w, double h) {
    AcDbViewTableRecord view;
    // The point is the middle of the window: zoom(0, 0, 200, 200) shows -100 to 100 both ways.
    view.setCenterPoint({cx, cy});
    view.setWidth(w);
    view.setHeight(h);
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), Acad::eOk);
}

void ToolsTest::zoomExtents() {
    ap::zoomExtents(host_->editor());
}

std::u16string ToolsTest::takePrinted() {
    std::u16string text = commandLine.text();
    // Cleared on reading, so each call returns what was printed since the one before.
    commandLine.clear();
    return text;
}

void ToolsTest::expectClean(std::string_view where) {
    const ed::Leftovers left = ed::leftovers(host_->editor());
    EXPECT_TRUE(left.none()) << where << ": " << left.describe();
    // Looks at every document, not just the current one, and goes on after a failure so that all
    // leftovers are reported together.
    for (AcApDocument* doc : host_->documents().documents()) {
        EXPECT_EQ(doc->database()->numOpenObjects(), 0u) << where << ": open objects";
    }
    EXPECT_FALSE(host_->documents().anyDocumentLocked()) << where << ": a document is locked";
}

} // namespace toolstest
