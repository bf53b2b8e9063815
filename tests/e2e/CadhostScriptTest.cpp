// End to end: cadhost --script on a real terrain drawing, with the test module loaded by
// APPLOAD or from the registry, and the saved drawing read back by our reader and by ezdxf.
#include "host/core/db/BlockTable.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/dxf/DxfReader.h"
#include "platform/registry/Registry.h"
#include "tests/support/Process.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// Runs the cadhost program on scripts that the tests write, and checks its exit code, its output
// and the files it leaves. The fixture gives a test its scratch folder and names the registry and
// configuration folders in environment variables, which must be set before a run starts. The exit
// codes expected here are 0 for a script that succeeds, 1 for one in which a command or a drawing
// fails, and 2 for a run refused before its script starts. Saved drawings are read back in this
// process and also audited by a Python script.
const fs::path kCadhost = CADHOST;
const fs::path kTestModule = TESTMODULE;
// Built for API release 17: the host refuses it under its default release, 18, and loads it when
// started with --release R17.1.
const fs::path kTestModule17 = TESTMODULE17;
const fs::path kVolcano = fs::path(KZP_SHARED_DIR) / "data" / "terrain" / "volcano_1m.dxf";
const fs::path kAudit = fs::path(KZP_SOURCE_DIR) / "tests" / "e2e" / "audit_dxf.py";

using testsupport::Outcome;
using testsupport::readAll;
using testsupport::runProgram;

// Each test: its own folder, registry and configuration home, and the script it writes.
class CadhostTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::scratchFolder();
        fs::create_directories(folder_ / "registry");
        ::setenv("KZP_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    // The variables belong to the whole test process, so they are removed here lest a later test
    // find this one's folders.
    void TearDown() override {
        ::unsetenv("KZP_REGISTRY_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Writes the script and runs it to its end. A second call in the same test overwrites
    // script.scr and output.txt, so results are compared through the returned Outcome and not
    // through the files.
    Outcome cadhost(const std::string& script, std::vector<std::string> arguments) {
        std::ofstream(folder_ / "script.scr") << script;
        // Put in front, so that the caller's drawings and options follow the script: {kVolcano}
        // becomes cadhost --script script.scr volcano_1m.dxf.
        arguments.insert(arguments.begin(),
                         {kCadhost.string(), "--script", (folder_ / "script.scr").string()});
        return runProgram(arguments, folder_ / "output.txt");
    }
    // Enters a module under an application key, as an installer would, for the host to load at its
    // start; it must therefore be called before the run. A failed ASSERT leaves this helper but
    // not the test that called it.
    static void registerForStartup(const std::u16string& key, const fs::path& module) {
        auto created =
            reg::RegKey::create(reg::Hive::LocalMachine, key, reg::Access::Full, reg::View::Bits32);
        ASSERT_EQ(created.status, reg::Status::Success);
        // The value 2 asks for loading at startup; the size of 4 passed with it is that of a DWORD
        // in bytes.
        const std::uint32_t onStartup = 2;
        ASSERT_EQ(created.key.setValue(u"LOADCTRLS", reg::REG_DWORD, &onStartup, 4),
                  reg::Status::Success);
        std::u16string path;
        // One byte becomes one UTF-16 unit, which suits an ASCII path. The cast through unsigned
        // char keeps a byte above 0x7F from being sign-extended where char is signed.
        for (char c : module.string()) {
            path += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
        // A REG_SZ value is stored with its terminator, and its size is given in bytes: a path of
        // 10 characters is 11 units with the terminator, hence 22 bytes.
        path += u'\0';
        ASSERT_EQ(created.key.setValue(u"LOADER", reg::REG_SZ, path.data(),
                                       static_cast<std::uint32_t>(path.size() * 2)),
                  reg::Status::Success);
    }

    fs::path folder_;
};

// Model space by kind and layer ("LWPOLYLINE DGX" -> count).
std::map<std::string, int> modelSpaceSummary(AcDbDatabase& database) {
    std::map<std::string, int> summary;
    AcDbBlockTableRecord* model = nullptr;
    // A model space that cannot be opened gives an empty map, not a test failure, so a caller
    // should also check a count that it knows.
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return summary;
    }
    for (AcDbObjectId id : model->entityIds()) {
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened is left out of the count; one that is opened is closed
        // again before the next, as the model space record is after the loop.
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
            std::string kind;
            // The names are narrowed unit by unit to make a plain key; this keeps ASCII names such
            // as LWPOLYLINE and DGX as they are.
            for (char16_t c : entity->isA()->dxfName()) {
                kind += static_cast<char>(c);
            }
            std::string layer;
            for (char16_t c : entity->layer()) {
                layer += static_cast<char>(c);
            }
            ++summary[kind + " " + layer];
            entity->close();
        }
    }
    model->close();
    return summary;
}

TEST_F(CadhostTest, RunsAModuleCommandOnATerrainDrawingAndSavesIt) {
    const fs::path saved = folder_ / "saved.dxf";
    // The line after kzppick is the answer to its prompt and not a command: a point on a contour,
    // which the command then reports with its kind and layer. The module has to be loaded before
    // the two commands it brings.
    const Outcome run = cadhost("ZOOM E\n"
                                "APPLOAD " +
                                    kTestModule.string() +
                                    "\n"
                                    "kzppick\n"
                                    "1756900,5917300\n"
                                    "_KZPHELLO\n"
                                    "SAVEAS " +
                                    saved.string() + "\n",
                                {kVolcano.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The output is searched in pieces, because the module's message holds a path that differs
    // from machine to machine: its start and its end are looked for separately.
    for (const char* expected : {"Command: ZOOM E", "Module \"", "testmodule.arx\" loaded.",
                                 "Select an entity: 1756900,5917300\n",
                                 "kzppick: LWPOLYLINE on layer DGX at 1756900.000,5917300.000",
                                 "Command: _KZPHELLO", "Command: SAVEAS "}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n"
                                                                << run.output;
    }
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << run.output;

    dxf::ReadResult original = dxf::readDxfFile(kVolcano);
    dxf::ReadResult reread = dxf::readDxfFile(saved);
    ASSERT_TRUE(original.ok());
    // The line number is printed only when the reader gives an error; otherwise 0 stands in, so
    // that a null error is not followed.
    ASSERT_TRUE(reread.ok()) << (reread.error ? reread.error->line : 0);
    // The save must keep the number of entities of each kind on each layer; their geometry is not
    // compared here.
    EXPECT_EQ(modelSpaceSummary(*reread.database), modelSpaceSummary(*original.database));
    // Guards the comparison above, which two empty summaries would also pass.
    EXPECT_EQ(modelSpaceSummary(*reread.database)["LWPOLYLINE DGX"], 179);

    // A second opinion from outside the project's own reader, which could share a misreading with
    // the writer.
    const Outcome audit =
        runProgram({"/usr/bin/python3", kAudit.string(), saved.string()}, folder_ / "audit.txt");
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
}

// The width and height of a PNG file, from its header (IHDR); none when it is not one.
std::optional<std::pair<int, int>> pngSize(const fs::path& file) {
    const std::string bytes = readAll(file);
    // The 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and
    // the height (4). The size check comes first, so that the reads at 16 and 20 stay within the
    // string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // PNG stores integers with the high byte first: the bytes 0, 0, 1, 144 give 1 x 256 + 144 =
    // 400.
    const auto big = [&bytes](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            // Without the cast, a byte such as 144 would count as negative where char is signed.
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return std::pair(big(16), big(20));
}

TEST_F(CadhostTest, WritesTheViewAndTheExtentsAsPictures) {
    const fs::path view = folder_ / "view.png";
    const fs::path extents = folder_ / "with blanks" / "extents.png";
    fs::create_directories(extents.parent_path());
    // The first picture gets a path and nothing more, so its size is left to the host. The second
    // path is quoted because its folder's name holds a blank, and the size and the E for the
    // extents follow the closing quote.
    const Outcome run = cadhost("ZOOM E\nPNGOUT\n" + view.string() + "\nPNGOUT\n\"" +
                                    extents.string() + "\" 400 300 E\n",
                                {kVolcano.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string expected = "PNGOUT: wrote \"" + extents.string() + "\", 400 x 300 pixels.";
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << " in\n" << run.output;
    EXPECT_EQ(pngSize(extents), std::pair(400, 300));
    // Without a size, the picture is as large as the view, which a headless host sizes itself.
    const std::optional<std::pair<int, int>> viewSize = pngSize(view);
    ASSERT_TRUE(viewSize);
    EXPECT_GT(viewSize->first, 0);
    EXPECT_GT(viewSize->second, 0);
}

// Block references nested 8 and 10 levels deep, ten a level (tests/fixtures/drawings: 10^8 and
// 10^10 lines in a few kilobytes): the zoom to the extents, the save with its extents and the
// picture end at once (the run is stopped after a minute, where it would go on for hours), and
// the extents leave out the reference on a frozen layer. What the picture shows of such blocks
// is tested with the renderer (tests/host/gui/view).
TEST_F(CadhostTest, NestedBlocksTenWideAreZoomedSavedAndPrintedAtOnce) {
    for (const int levels : {8, 10}) {
        SCOPED_TRACE(levels);
        const fs::path drawing = fs::path(KZP_SOURCE_DIR) / "tests" / "fixtures" / "drawings" /
                                 ("fanout_" + std::to_string(levels) + ".dxf");
        const fs::path saved = folder_ / ("saved_" + std::to_string(levels) + ".dxf");
        const fs::path picture = folder_ / ("picture_" + std::to_string(levels) + ".png");
        // Written here and not by cadhost(), because the program is started under timeout, which
        // that helper cannot put in front.
        std::ofstream(folder_ / "script.scr")
            << "ZOOM E\nSAVEAS \"" << saved.string() << "\"\nPNGOUT\n\"" << picture.string()
            << "\" 400 300 E\n";
        // When the minute is over, timeout stops the program and exits with 124, so a run that
        // hangs fails the check of the exit code below instead of blocking the test.
        const Outcome run = runProgram({"timeout", "60", kCadhost.string(), "--script",
                                        (folder_ / "script.scr").string(), drawing.string()},
                                       folder_ / "output.txt");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("PNGOUT: wrote"), std::string::npos) << run.output;

        const dxf::ReadResult read = dxf::readDxfFile(saved);
        ASSERT_TRUE(read.ok());
        // The extents come from the saved file, so this checks what the save computed. The upper
        // bound grows with the nesting: 9 x 8 = 72 for 8 levels and 9 x 10 = 90 for 10.
        EXPECT_EQ(read.database->extmin(), AcGePoint3d(0, 1, 0));
        EXPECT_EQ(read.database->extmax(), AcGePoint3d(10, 9 * levels, 0));
        const Outcome audit = runProgram({"/usr/bin/python3", kAudit.string(), saved.string()},
                                         folder_ / "audit.txt");
        EXPECT_EQ(audit.exitCode, 0) << audit.output;

        EXPECT_EQ(pngSize(picture), std::pair(400, 300));
    }
}

TEST_F(CadhostTest, LoadsTheModulesTheRegistryNamesForItsRelease) {
    // Both modules are entered before either run, under the keys of different releases, so that a
    // run has to choose: loading by anything but its own release and product would bring the wrong
    // module.
    registerForStartup(u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications\\KZP",
                       kTestModule);
    registerForStartup(u"SOFTWARE\\Autodesk\\AutoCAD\\R17.1\\ACAD-6001:804\\Applications\\KZP",
                       kTestModule17);
    // With no options the host takes its default release, and the module under the R18.2 key is
    // expected. The file name is matched up to its closing quote, so testmodule17.arx cannot pass
    // for testmodule.arx.
    const Outcome current = cadhost("kzphello\n", {});
    EXPECT_EQ(current.exitCode, 0) << current.output;
    EXPECT_NE(current.output.find("testmodule.arx\" loaded."), std::string::npos) << current.output;

    // The same command and the same registry; the release and product options alone turn the host
    // to the R17.1 key.
    const Outcome older =
        cadhost("kzphello\n", {"--release", "R17.1", "--product", "ACAD-6001:804"});
    EXPECT_EQ(older.exitCode, 0) << older.output;
    EXPECT_NE(older.output.find("testmodule17.arx\" loaded."), std::string::npos) << older.output;
}

TEST_F(CadhostTest, AFailedScriptExitsWithFailureAndSaysWhy) {
    // The drawings follow the script on the command line; a case without them opens none, and its
    // script says NEW where it needs a drawing.
    struct Case {
        const char* name;
        std::string script;
        std::string message;
        std::vector<std::string> drawings;
    } const cases[] = {
        {"unknown command", "NEW\nnosuchcommand\n", "Unknown command \"nosuchcommand\".", {}},
        {"prompt left unanswered",
         "APPLOAD " + kTestModule.string() + "\nNEW\nkzppick\n",
         "The script ended while 1 prompt(s) waited for an answer",
         {}},
        {"a module refused",
         "APPLOAD " + kTestModule17.string() + "\n",
         "built for API release 17, this host is release 18",
         {}},
        {"a picture of an empty drawing",
         "NEW\nPNGOUT\nempty.png 100 100 E\n",
         "PNGOUT: the drawing has nothing to show.",
         {}},
        {"a picture of no size",
         "PNGOUT\nview.png 0 300\n",
         "PNGOUT: the width and height are whole numbers of pixels from 1 to 16384.",
         {kVolcano.string()}},
        {"a picture that cannot be written",
         "PNGOUT\n\"" + (folder_ / "missing" / "x.png").string() + "\"\n",
         "x.png\" cannot be written",
         {kVolcano.string()}},
    };
    // The exit code alone would not tell one failure from another, so the message must also be the
    // one that belongs to the case.
    for (const Case& c : cases) {
        const Outcome run = cadhost(c.script, c.drawings);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
}

// A command that fails for want of a drawing still takes its answer lines: they are answers,
// and must never run as commands of their own.
TEST_F(CadhostTest, TheAnswersOfACommandAfterAFailedOpenAreNotRunAsCommands) {
    // The OPEN names a file that was not created, so the commands after it find no drawing. Their
    // answers still stand on lines of their own, and would be taken for commands if a failing
    // command left them unread.
    const Outcome run = cadhost("OPEN " + (folder_ / "missing.dxf").string() +
                                    "\nPNGOUT\nview.png\nSAVEAS\nsaved.dxf\nPLOTOUT\nplot.pdf\n"
                                    "A4\n1:1000\nExtents\nPLAN\nWorld\nZOOM\nE\n",
                                {});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The script goes on after a failure: the later commands are reached too, and each of these
    // four reports the want of a drawing itself.
    for (const char* command : {"PNGOUT", "SAVEAS", "PLOTOUT", "PLAN"}) {
        EXPECT_NE(run.output.find(std::string(command) + ": no drawing is open."),
                  std::string::npos)
            << run.output;
    }
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << run.output;
    // A line run as a command is echoed after "Command: ", so an answer must not appear behind
    // that prefix.
    for (const char* answer :
         {"view.png", "saved.dxf", "plot.pdf", "A4", "1:1000", "Extents", "World"}) {
        EXPECT_EQ(run.output.find(std::string("Command: ") + answer), std::string::npos)
            << run.output;
    }
    for (const char* file : {"view.png", "saved.dxf", "plot.pdf"}) {
        EXPECT_FALSE(fs::exists(folder_ / file)) << file;
    }
}

// FIFOs are refused at once wherever a file is read (the run is stopped after 60 s if one is
// waited on), and a save over a FIFO or a read-only file says why it is refused.
TEST_F(CadhostTest, SpecialAndReadOnlyFilesAreRefusedWithTheReason) {
    const fs::path fifo = folder_ / "pipe.dxf";
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait without
    // end; this is what the time limit below is for.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path readOnly = folder_ / "read-only.dxf";
    std::ofstream(readOnly) << "old\n";
    // The content was written first, since the owner cannot open the file for writing after this;
    // the same content is looked for at the end of the test.
    fs::permissions(readOnly, fs::perms::owner_read);
    // Stands in for cadhost() with the time limit in front: a run that waits on the FIFO ends with
    // the exit code of timeout, 124, and not with the 1 expected below.
    const auto run = [&](const std::string& script, const std::vector<std::string>& drawings) {
        std::ofstream(folder_ / "script.scr") << script;
        std::vector<std::string> arguments = {"timeout", "60", kCadhost.string(), "--script",
                                              (folder_ / "script.scr").string()};
        arguments.insert(arguments.end(), drawings.begin(), drawings.end());
        return runProgram(arguments, folder_ / "output.txt");
    };
    const std::string notRegular = "it is a FIFO, not a regular file";

    // The FIFO is tried by both ways in, as a drawing on the command line and as the file of an
    // OPEN command.
    const Outcome opened = run("OPEN " + fifo.string() + "\n", {fifo.string()});
    EXPECT_EQ(opened.exitCode, 1) << opened.output;
    // The first and the last echo are at the same place, so no second command was echoed.
    EXPECT_EQ(opened.output.find("Command: "), opened.output.rfind("Command: "))
        << "one command ran\n"
        << opened.output;
    EXPECT_NE(opened.output.find("cannot open the file: " + notRegular), std::string::npos)
        << opened.output;

    // Here the FIFO is the script itself. The run has nothing to carry out, and the code is 2
    // instead of the 1 of a failed command.
    const Outcome script = runProgram(
        {"timeout", "60", kCadhost.string(), "--script", fifo.string()}, folder_ / "output.txt");
    EXPECT_EQ(script.exitCode, 2) << script.output;
    EXPECT_NE(script.output.find("cannot be read: " + notRegular), std::string::npos)
        << script.output;

    // Both saves stand in one script, and both reasons are expected, so the first refusal must not
    // end the run.
    const Outcome saved = run("SAVEAS " + fifo.string() + "\nSAVEAS " + readOnly.string() + "\n",
                              {kVolcano.string()});
    EXPECT_EQ(saved.exitCode, 1) << saved.output;
    for (const std::string& reason : {notRegular, std::string("the file is read-only")}) {
        EXPECT_NE(saved.output.find(reason), std::string::npos) << reason << saved.output;
    }
    // A refused save must also leave its target alone: a writer that puts a new file in the old
    // one's place would have turned the FIFO into a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(readAll(readOnly), "old\n");
}

TEST_F(CadhostTest, WithoutAScriptOrADisplayItSaysThatItNeedsADisplay) {
    // Without --script the program opens its window; with no display to open it on, it says so
    // instead of failing inside the window system.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        ::unsetenv(variable);
    }
    // Neither a script nor a drawing is given, so the program has to open its window, and the lack
    // of a display ends the run with 2.
    const Outcome run = runProgram({kCadhost.string()}, folder_ / "output.txt");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("there is no display"), std::string::npos) << run.output;
    // The same environment, but with a script: no display is needed now, and the code 1 comes from
    // the drawing that does not exist.
    const Outcome missing = cadhost("NEW\n", {(folder_ / "missing.dxf").string()});
    EXPECT_EQ(missing.exitCode, 1) << "a drawing that cannot be opened fails the run";
}

// --help and --version answer before anything starts: with no display and with one.
TEST_F(CadhostTest, HelpAndVersionAnswerWithOrWithoutADisplay) {
    // The cast gives both elements the type const char*; a bare nullptr beside a string would
    // leave the list's type undeduced. Null stands for the run without a display.
    for (const char* platform : {static_cast<const char*>(nullptr), "offscreen"}) {
        const std::string where = platform == nullptr ? "without a display" : platform;
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(variable);
        }
        if (platform != nullptr) {
            ::setenv("QT_QPA_PLATFORM", platform, 1);
        }
        for (const char* option : {"--help", "-h"}) {
            // The option comes after a file name, and must be answered all the same. Standard
            // error goes to a file of its own, so that the check for an empty one is not mixed
            // with the help text.
            const Outcome help = runProgram({kCadhost.string(), "map.dxf", option},
                                            folder_ / "help.txt", folder_ / "help.err");
            EXPECT_EQ(help.exitCode, 0) << where << " " << option << "\n" << help.errors;
            EXPECT_TRUE(help.output.starts_with("usage: cadhost ")) << where << "\n" << help.output;
            EXPECT_NE(help.output.find("  R17.1  ACAD-6001:804  AutoCAD 2008"), std::string::npos)
                << where << "\n"
                << help.output;
            EXPECT_EQ(help.errors, "") << where;
        }
        const Outcome version = runProgram({kCadhost.string(), "--version"},
                                           folder_ / "version.txt", folder_ / "version.err");
        EXPECT_EQ(version.exitCode, 0) << where;
        EXPECT_TRUE(version.output.starts_with("cadhost 3.")) << where << "\n" << version.output;
        EXPECT_NE(version.output.find("R17.0"), std::string::npos) << version.output;
        EXPECT_EQ(version.errors, "") << where;
    }
}

TEST_F(CadhostTest, AnUnknownReleaseOrProductIsRefusedWithTheKnownOnes) {
    // In the last case both names are known, but the product belongs to R17.0, so the pair is what
    // must be refused.
    const struct {
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        {{"--release", "R19.0"}, "cadhost: unknown release \"R19.0\""},
        {{"--product", "ACAD-0000:409"}, "cadhost: unknown product \"ACAD-0000:409\""},
        {{"--release", "R18.2", "--product", "ACAD-5001:804"},
         "the product \"ACAD-5001:804\" is not of release \"R18.2\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {kCadhost.string(), "--script",
                                              (folder_ / "script.scr").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // A valid script is supplied, so that nothing but the options can be the reason for the
        // refusal; had it run, its echo would show in the standard output, which is expected to be
        // empty.
        std::ofstream(folder_ / "script.scr") << "NEW\n";
        const Outcome run = runProgram(arguments, folder_ / "out.txt", folder_ / "err.txt");
        EXPECT_EQ(run.exitCode, 2) << c.reason;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        // The refusal must also list what can be chosen; an early and a late release are looked
        // for, with the spacing and the line end of the list.
        for (const char* known :
             {"  R17.0  ACAD-5001:804  AutoCAD 2007\n", "  R18.2  ACAD-A001:804  AutoCAD 2012\n"}) {
            EXPECT_NE(run.errors.find(known), std::string::npos) << run.errors;
        }
        EXPECT_EQ(run.output, "") << "the script ran";
    }
}

TEST_F(CadhostTest, AHeadlessRunWritesNothingOfTheToolkitsOnStandardError) {
    // Without a runtime folder Qt has one more thing to say.
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("QT_QPA_PLATFORM");
    // Making a picture takes the run through the drawing code, where a graphics toolkit would have
    // occasion to print its warnings.
    std::ofstream(folder_ / "script.scr") << "ZOOM E\nPNGOUT\n"
                                          << (folder_ / "view.png").string() << " 200 100\n";
    // The two streams go to separate files, because cadhost() returns one output and could not
    // show on which stream a line was written.
    const Outcome run = runProgram(
        {kCadhost.string(), "--script", (folder_ / "script.scr").string(), kVolcano.string()},
        folder_ / "out.txt", folder_ / "err.txt");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("PNGOUT: wrote"), std::string::npos) << run.output;
    // Compared with the empty string, so that a single harmless warning fails the test too.
    EXPECT_EQ(run.errors, "");
}

} // namespace
