// The newcomer's road of the README, samples/first-section.scr, run by cadhost --script on the
// sample map through the plug-in's palette: a layer for the section line, the map's own section
// line hidden, the line drawn with PLINE, the acquisition ("获取交点数据"), a profile ("生成剖面")
// undone with U and drawn again elsewhere.
#include "host/core/db/BlockTable.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Open.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/DxfReader.h"
#include "platform/codepage/Unicode.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(KZP_SOURCE_DIR) / "samples";

// The script as the demo runs it from the build folder, with that folder's paths made this
// test's: the module where the build put it, the picture and the drawing in the scratch folder.
std::string scriptFor(const fs::path& module, const fs::path& folder) {
    std::string script = testsupport::readAll(kSamples / "first-section.scr");
    const auto replace = [&script](const std::string& from, const std::string& to) {
        for (std::size_t at = script.find(from); at != std::string::npos;
             at = script.find(from, at + to.size())) {
            script.replace(at, from.size(), to);
        }
    };
    std::string quotedModule(1, '"');
    quotedModule.append(module.string()).push_back('"');
    replace("bin/vexa1030.arx", quotedModule);
    replace("demo/", (folder / "").string());
    return script;
}

TEST(FirstSection, TheNewcomersRoadDrawsOneProfileOfTheLineItDrew) {
    const fs::path folder = testsupport::scratchFolder();
    fs::create_directories(folder / "registry");
    ::setenv("KZP_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::ofstream(folder / "road.scr") << scriptFor(NWKZP_MODULE, folder);
    const testsupport::Outcome run = testsupport::runProgram(
        {CADHOST, "--script", (folder / "road.scr").string(), (kSamples / "volcano.dxf").string()},
        folder / "cadhost.txt");
    ::unsetenv("KZP_REGISTRY_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string expected : {"-UI CLICK 131", "Command: U\n\nGROUP\n", "PNGOUT: wrote"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << run.output;
    }
    EXPECT_TRUE(fs::exists(folder / "first-section.png"));

    dxf::ReadResult saved = dxf::readDxfFile(folder / "first-section.dxf");
    ASSERT_TRUE(saved.ok());
    AcDbDatabase& database = *saved.database;
    int titles = 0;
    int sectionLines = 0;
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database.modelSpaceId()));
    for (const AcDbObjectId id : model->entityIds()) {
        const auto* entity = AcDbEntity::cast(AcDbDatabase::peek(id));
        if (const auto* text = AcDbText::cast(entity);
            text != nullptr && entity->layer() == u"DURA" && text->textString() == u"剖面图") {
            ++titles;
            // The first profile's title lay 200 m higher: it went with U.
            EXPECT_LT(text->alignmentPoint().y, 5916700) << "the profile drawn again, lower";
        }
        if (const auto* line = AcDbPolyline::cast(entity);
            line != nullptr && entity->layer() == u"SECTION") {
            ++sectionLines;
            EXPECT_EQ(line->numVerts(), 3u);
        }
    }
    EXPECT_EQ(titles, 1) << "one profile: U took the first one back";
    EXPECT_EQ(sectionLines, 1);
    const auto* layers = AcDbSymbolTable::cast(AcDbDatabase::peek(database.layerTableId()));
    const auto* mapLine =
        AcDbLayerTableRecord::cast(AcDbDatabase::peek(layers->find(u"剖面线", false)));
    ASSERT_NE(mapLine, nullptr);
    EXPECT_TRUE(mapLine->isOff()) << "the map's own section line stays hidden";
}

// The profile drawing from the palette ("生成剖面" and its drag) is one step: U gives back the
// drawing saved before it byte for byte, REDO the one saved after it.
TEST(FirstSection, TheProfileFromThePaletteIsOneStepForUndoAndRedo) {
    const fs::path folder = testsupport::scratchFolder();
    fs::create_directories(folder / "registry");
    ::setenv("KZP_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::ofstream script(folder / "undo.scr");
    const auto saveAs = [&](const char* name) {
        script << "SAVEAS " << std::quoted((folder / name).string()) << '\n';
    };
    script << "APPLOAD " << std::quoted(std::string(NWKZP_MODULE)) << '\n'
           << "ZOOM E\nvexa\n-UI CLICK 110\n1757229,5917438\n-UI TAB 102 1\n";
    saveAs("before.dxf");
    script << "-UI CLICK 131\n1756800,5916700\n";
    saveAs("after.dxf");
    script << "U\n";
    saveAs("undone.dxf");
    script << "REDO\n";
    saveAs("redone.dxf");
    script.close();
    const testsupport::Outcome run = testsupport::runProgram(
        {CADHOST, "--script", (folder / "undo.scr").string(), (kSamples / "volcano.dxf").string()},
        folder / "cadhost.txt");
    ::unsetenv("KZP_REGISTRY_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string before = testsupport::readAll(folder / "before.dxf");
    const std::string after = testsupport::readAll(folder / "after.dxf");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(after, before) << "the profile was drawn";
    EXPECT_EQ(testsupport::readAll(folder / "undone.dxf"), before) << "one U took it all back";
    EXPECT_EQ(testsupport::readAll(folder / "redone.dxf"), after) << "REDO brought it again";
}

} // namespace
