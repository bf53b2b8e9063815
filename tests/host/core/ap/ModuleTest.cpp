// Modules: loading the test module and its variants, the checks on the file, unloading, and the
// modules the registry names for start-up.
#include "HostCheck.h"
#include "host/core/ap/RoamableFolder.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/TrustedFile.h"
#include "host/core/db/HostApplicationServices.h"
#include "platform/registry/Registry.h"
#include "tests/fixtures/testmodule/TestModuleProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace aptest {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// The four paths are macros from the build, so the test compiles only where they are defined. A
// host with the default identity loads only the first; the other three each stand for one reason
// of refusal, and kTestModule17 does load once the host is restarted as release R17.1.
const fs::path kTestModule = TESTMODULE;
const fs::path kTestModule17 = TESTMODULE17;
const fs::path kFailingModule = TESTMODULE_FAILING;
const fs::path kNoEntryModule = TESTMODULE_NOENTRY;

// Case counts, and an empty part is found in any text. A case whose expected text is empty
// therefore proves nothing through this function and has to be checked in another way.
bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// Reads the bytes as they are, blanks included. A file that cannot be opened gives an empty
// string, since the stream iterator is at its end at once; the failure then shows as a failed
// comparison.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ModuleTest : public HostTest {
protected:
    // Asks app() at each call instead of keeping a reference, because restartAs() replaces the
    // host and a kept linker would belong to the host that ended.
    AcRxDynamicLinker& linker() { return app().linker(); }
    ap::ModuleOutcome load(const fs::path& path) { return linker().load(utf16(path.string())); }
    // A copy of the module in a folder of its own with the given modes.
    static fs::path copyInto(const fs::path& folder, const fs::path& module,
                             fs::perms fileMode = fs::perms(0755)) {
        // The copy keeps its file name, as the cases later unload the module by the name
        // "testmodule" whatever folder it came from.
        const fs::path copy = folder / module.filename();
        fs::copy_file(module, copy, fs::copy_options::overwrite_existing);
        // The mode is set after the copy and replaces the one copy_file gave, so neither the umask
        // nor the mode of the built module decides a case: 0775 is group-writable, 0757 is
        // writable by others.
        fs::permissions(copy, fileMode);
        return copy;
    }
};

TEST_F(ModuleTest, LoadingRegistersTheModulesCommandsClassAndReactor) {
    // Both documents have to be open before the load: the 2 expected in loadDwgMessages counts
    // them, and the later 3 adds the one made afterwards.
    app().documents().newDocument();
    app().documents().newDocument();
    const ap::ModuleOutcome outcome = load(kTestModule);
    ASSERT_TRUE(outcome.done) << utf8(outcome.message);
    EXPECT_TRUE(contains(takePrinted(), u"loaded."));
    TestModuleProbe* probe = testModuleProbe();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->loadDwgMessages, 2) << "one kLoadDwgMsg per open document";
    EXPECT_NE(app().commands().lookupCmd(u"kzphello"), nullptr);
    EXPECT_NE(app().commands().lookupCmd(u"_KZPLINE"), nullptr);
    // The dictionary maps a class name to its descriptor. The parent is compared by address, so
    // the module must have derived its class from the host's own AcApDocManagerReactor descriptor,
    // not from a second one of equal name.
    const AcRxClass* reactorClass = AcRxClass::cast(acrxClassDictionary()->at(u"TestDocReactor"));
    ASSERT_NE(reactorClass, nullptr);
    EXPECT_EQ(reactorClass->myParent(), AcApDocManagerReactor::desc());
    const std::u16string name = utf16(kTestModule.filename().string());
    EXPECT_FALSE(linker().isApplicationLocked(name.c_str())) << "the framework unlocked it";
    EXPECT_TRUE(linker().isAppMDIAware(name.c_str()));

    // currentRecordRuns follows the current document: hello makes it 1 in the second document, the
    // new third document shows 0, and closing the third brings back the 1. A single counter for
    // the whole module would show 1 in all three places.
    EXPECT_EQ(app().runCommand(u"kzphello"), ap::CommandResult::Done);
    EXPECT_EQ(probe->helloRuns, 1);
    EXPECT_EQ(probe->currentRecordRuns, 1);
    AcApDocument* third = app().documents().newDocument();
    EXPECT_EQ(probe->documentsCreated, 1);
    EXPECT_EQ(probe->loadDwgMessages, 3);
    EXPECT_EQ(probe->currentRecordRuns, 0) << "the new document has a record of its own";
    EXPECT_EQ(app().documents().closeDocument(third), Acad::eOk);
    EXPECT_EQ(probe->documentsToBeDestroyed, 1);
    EXPECT_EQ(probe->unloadDwgMessages, 1);
    EXPECT_EQ(probe->currentRecordRuns, 1) << "back in the document where hello ran";

    // Done only tells how the command ended; whether its write to the drawing worked is read from
    // the probe's lineStatus.
    EXPECT_EQ(app().runCommand(u"_KZPLINE"), ap::CommandResult::Done);
    EXPECT_EQ(probe->lineStatus, Acad::eOk) << "a command may write to the drawing";
    expectClean("after the module's commands");
}

TEST_F(ModuleTest, UnloadingRemovesEverythingAndASecondLoadWorks) {
    app().documents().newDocument();
    // The second round registers the same command and class names again, so anything the first
    // unload left under those names would get in its way.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(load(kTestModule).done);
        ASSERT_NE(testModuleProbe(), nullptr);
        // Round 1 ends with hello run once, so a 0 here in round 2 shows that the module's data
        // was made anew and did not survive the unload.
        EXPECT_EQ(testModuleProbe()->helloRuns, 0) << "a fresh start";
        EXPECT_EQ(app().runCommand(u"kzphello"), ap::CommandResult::Done);
        const ap::ModuleOutcome unloaded =
            linker().unload(utf16(kTestModule.stem().string()), true);
        ASSERT_TRUE(unloaded.done) << utf8(unloaded.message);
        // The probe goes away with the module. That is why the loop calls testModuleProbe() each
        // time and keeps no pointer across the unload.
        EXPECT_EQ(testModuleProbe(), nullptr);
        EXPECT_EQ(app().commands().lookupCmd(u"kzphello"), nullptr);
        EXPECT_EQ(acrxClassDictionary()->at(u"TestDocReactor"), nullptr);
        EXPECT_TRUE(linker().loadedModules().empty());
        // The module's reactor and data manager are gone from the manager: events still work.
        app().documents().newDocument();
    }
    // Both rounds have unloaded the module, so this further unload finds none: it reports failure
    // and prints why.
    EXPECT_FALSE(linker().unload(u"testmodule", true).done);
    EXPECT_TRUE(contains(takePrinted(), u"is not loaded"));
}

TEST_F(ModuleTest, ALockedModuleOrOneWhoseCommandRunsStaysLoaded) {
    ASSERT_TRUE(load(kTestModule).done);
    // The id under which the running module was registered; locking and unlocking go by this id,
    // while unloading goes by name.
    void* appId = testModuleProbe()->appId;
    EXPECT_TRUE(linker().lockApplication(appId));
    // The name may carry its extension: "testmodule.arx" here and "testmodule" below mean the same
    // module.
    const ap::ModuleOutcome locked = linker().unload(u"testmodule.arx", true);
    EXPECT_FALSE(locked.done);
    EXPECT_TRUE(contains(locked.message, u"it is locked")) << utf8(locked.message);
    EXPECT_TRUE(linker().unlockApplication(appId));
    EXPECT_FALSE(linker().unlockApplication(nullptr)) << "an unknown application id";

    // The module's own command asks for its unload. The command itself ends as Done, and the
    // refusal is seen in selfUnload being 0: unloading now would take away the code that is still
    // to return.
    EXPECT_EQ(app().runCommand(u"kzpunload"), ap::CommandResult::Done);
    EXPECT_EQ(testModuleProbe()->selfUnload, 0) << "its own command was running";
    EXPECT_FALSE(linker().loadedModules().empty());

    // This command belongs to the test program, so no code of the module is running when it
    // unloads the module. The lambda captures nothing and reaches the linker through the global
    // acrxDynamicLinker.
    ASSERT_EQ(
        app().commands().addCommand(u"T", u"_UNLOADER", u"unloader", ACRX_CMD_MODAL,
                                    [] { acrxDynamicLinker->unloadModule(u"testmodule", true); }),
        Acad::eOk);
    EXPECT_EQ(app().runCommand(u"unloader"), ap::CommandResult::Done);
    EXPECT_TRUE(linker().loadedModules().empty()) << "a command of another module may unload it";
}

TEST_F(ModuleTest, AModuleIsNotLoadedTwiceEvenByAnotherPath) {
    app().documents().newDocument();
    ASSERT_TRUE(load(kTestModule).done);
    const fs::path folder = scratchFolder("alias");
    // The link is to the folder, so the second path differs as text but leads to the same file.
    // Comparing the path strings alone would take it for a new module.
    fs::create_directory_symlink(kTestModule.parent_path(), folder / "bin");
    for (const fs::path& path : {kTestModule, folder / "bin" / kTestModule.filename()}) {
        const ap::ModuleOutcome again = load(path);
        // A repeated load counts as done, because the module is there as wanted; only the message
        // tells that nothing was started.
        EXPECT_TRUE(again.done) << "it is loaded";
        EXPECT_TRUE(contains(again.message, u"is loaded already")) << utf8(again.message);
    }
    EXPECT_EQ(linker().loadedModules().size(), 1u);
    EXPECT_EQ(testModuleProbe()->loadDwgMessages, 1) << "no second start";
}

TEST_F(ModuleTest, ModulesThatCannotRunHereAreRefusedWithTheirReason) {
    // The reason is a piece of the expected message, so the path and other words around it may
    // vary.
    struct Case {
        const char* name;
        fs::path module;
        std::u16string reason;
    } const cases[] = {
        {"another API release", kTestModule17,
         u"built for API release 17, this host is release 18"},
        {"a failing start", kFailingModule, u"its start (kInitAppMsg) failed"},
        {"no entry points", kNoEntryModule, u"does not export acrxEntryPoint"},
        {"not a shared object", fs::path(KZP_SOURCE_DIR) / "README.md", u"refused"},
    };
    // The cases share one host, so each also shows that the refusal before it left the host able
    // to judge the next file.
    for (const Case& c : cases) {
        const ap::ModuleOutcome outcome = load(c.module);
        EXPECT_FALSE(outcome.done) << c.name;
        EXPECT_TRUE(contains(outcome.message, c.reason)) << c.name << ": " << utf8(outcome.message);
        // The reason has to reach both the caller, in the outcome, and the user, on the command
        // line. takePrinted() also empties the capture, so a reason from one case cannot satisfy
        // the next.
        EXPECT_TRUE(contains(takePrinted(), c.reason)) << c.name << ": the reason is printed";
        EXPECT_TRUE(linker().loadedModules().empty()) << c.name;
        EXPECT_EQ(testModuleProbe(), nullptr) << c.name;
        // The whole command table can be expected empty because this test adds no command of its
        // own.
        EXPECT_TRUE(app().commands().commands().empty()) << c.name << ": nothing left registered";
        expectClean(c.name);
    }
}

// How a case prepares its module file in its folder; the path to load.
using Prepare = std::function<fs::path(const fs::path& folder)>;

TEST_F(ModuleTest, OnlyAFileThatNobodyElseCanReplaceIsLoaded) {
    struct Case {
        const char* name;
        // Called in the loop with a folder for that case. It returns the path to load, which may
        // be a link, a folder or a file that does not exist.
        Prepare prepare;
        std::u16string refusal; // empty: it loads
    } const cases[] = {
        {"private folder", [](const fs::path& f) { return copyInto(f, kTestModule); }, u""},
        {"group-writable file",
         [](const fs::path& f) { return copyInto(f, kTestModule, fs::perms(0775)); },
         u"is writable by group or others"},
        {"world-writable file",
         [](const fs::path& f) { return copyInto(f, kTestModule, fs::perms(0757)); },
         u"is writable by group or others"},
        {"world-writable folder without the sticky bit",
         [](const fs::path& f) {
             fs::create_directory(f / "open");
             // The mode passed through create_directory would be cut by the umask, so it is set
             // afterwards. 0777 lacks the sticky bit (01000): anyone could rename the module away
             // and put another in its place, although the file itself is 0755.
             fs::permissions(f / "open", fs::perms(0777));
             return copyInto(f / "open", kTestModule);
         },
         u"is writable by group or others, so its entries can be replaced"},
        {"group-writable folder above",
         [](const fs::path& f) {
             fs::create_directories(f / "shared" / "inner");
             // Only the upper folder is group-writable; the file and the folder that holds it have
             // 0755. The case is refused only if the check goes on above the direct parent, and
             // the message must name "shared".
             fs::permissions(f / "shared", fs::perms(0775));
             fs::permissions(f / "shared" / "inner", fs::perms(0755));
             return copyInto(f / "shared" / "inner", kTestModule);
         },
         u"shared\" is writable by group or others"},
        {"sticky world-writable folder, own file",
         [](const fs::path& f) {
             fs::create_directory(f / "tmp");
             // The leading 1 is the sticky bit: in such a folder an entry can be renamed or
             // removed only by its owner, the folder's owner or root. The same 0777 bits that are
             // refused without it are therefore accepted for a file of one's own.
             fs::permissions(f / "tmp", fs::perms(01777));
             return copyInto(f / "tmp", kTestModule);
         },
         u""},
        {"symbolic link as the module",
         [](const fs::path& f) {
             const fs::path real = copyInto(f, kTestModule);
             // The target is the same copy that loads in the first case, so the link as last part
             // of the path is the sole reason for refusal.
             fs::create_symlink(real, f / "link.arx");
             return f / "link.arx";
         },
         u"link.arx\" is a symbolic link"},
        {"symbolic link swapped in for the module",
         [](const fs::path& f) {
             const fs::path module = copyInto(f, kTestModule);
             fs::create_directory(f / "other");
             // The link leads to the module whose start fails. If the link were followed, the
             // message would speak of kInitAppMsg and not of a link, so the case tells the two
             // apart.
             const fs::path other = copyInto(f / "other", kFailingModule);
             fs::create_symlink(other, f / "swap.arx");
             // rename() acts on the link itself and replaces the module's name in one step, so the
             // path stays as it was while what it names has changed.
             fs::rename(f / "swap.arx", module);
             return module;
         },
         u"is a symbolic link"},
        {"symbolic link to a folder in a private folder",
         [](const fs::path& f) {
             fs::create_directory(f / "real");
             copyInto(f / "real", kTestModule);
             // The target "real" is relative and is resolved from the folder holding the link. A
             // link among the folders of the path is accepted here; only the last part of the path
             // may not be one.
             fs::create_directory_symlink("real", f / "alias");
             return f / "alias" / kTestModule.filename();
         },
         u""},
        {"a folder", [](const fs::path& f) { return f; }, u"is not a regular file"},
        {"a FIFO without a writer (not waited on)",
         [](const fs::path& f) {
             ::mkfifo((f / "pipe.arx").c_str(), 0600);
             // Opening a FIFO for reading normally blocks until a writer comes. None ever does
             // here, so a plain blocking open would hang the test. Mode 0600 keeps the permission
             // check from being the reason.
             return f / "pipe.arx";
         },
         u"is not a regular file"},
        {"a missing file", [](const fs::path& f) { return f / "missing.arx"; },
         u"No such file or directory"},
    };
    for (const Case& c : cases) {
        // The folder is named after the case, which keeps the files and modes one case leaves
        // apart from those of another.
        const fs::path folder = scratchFolder(c.name);
        const fs::path path = c.prepare(folder);
        const ap::ModuleOutcome outcome = load(path);
        // An empty refusal means that the file must load. The branches below are needed because
        // contains() would accept any message for an empty text.
        EXPECT_EQ(outcome.done, c.refusal.empty()) << c.name << ": " << utf8(outcome.message);
        if (!c.refusal.empty()) {
            EXPECT_TRUE(contains(outcome.message, c.refusal))
                << c.name << ": " << utf8(outcome.message);
        } else {
            EXPECT_NE(testModuleProbe(), nullptr) << c.name;
            // Without this unload the next accepted case would only hear that the module is loaded
            // already.
            EXPECT_TRUE(linker().unload(u"testmodule", false).done) << c.name;
        }
        EXPECT_TRUE(linker().loadedModules().empty()) << c.name;
        expectClean(c.name);
    }
}

TEST_F(ModuleTest, AFileOfAnotherUserIsRefused) {
    const fs::path folder = scratchFolder("foreign");
    const fs::path module = copyInto(folder, kTestModule);
    // chown is tried only as root, and a system that denies it even to root also leads to the
    // skip. The copy has mode 0755 in a folder of the test's own, so the owner is the one thing
    // left to refuse.
    if (::geteuid() != 0 || ::chown(module.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const ap::ModuleOutcome outcome = load(module);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(contains(outcome.message, u"belongs to another user")) << utf8(outcome.message);
}

TEST(TrustedFileTest, TheDescriptorKeepsTheCheckedFileWhenThePathIsSwapped) {
    const fs::path folder = scratchFolder("swap");
    const fs::path file = folder / "module.arx";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened for checking.
    std::ofstream(file) << "checked";
    fs::permissions(file, fs::perms(0644));
    ap::TrustedFile trusted = ap::openTrustedFile(file.string());
    ASSERT_TRUE(trusted.fd.isOpen()) << utf8(trusted.why);
    std::ofstream(folder / "other.arx") << "swapped in";
    // The rename gives the path a new file, while the old one lives on without a name for as long
    // as the descriptor is open.
    fs::rename(folder / "other.arx", file);
    // Opening /proc/self/fd/N reaches the file the descriptor holds, not its former path. It reads
    // "checked" while the path already reads "swapped in", so a load through the descriptor gets
    // the file that was examined.
    EXPECT_EQ(readAll("/proc/self/fd/" + std::to_string(trusted.fd.get())), "checked");
    EXPECT_EQ(readAll(file), "swapped in");

    // What a relative path names depends on the working directory, so it is refused, with no
    // descriptor and the reason in `why`.
    const ap::TrustedFile relative = ap::openTrustedFile("module.arx");
    EXPECT_FALSE(relative.fd.isOpen());
    EXPECT_TRUE(contains(relative.why, u"is not an absolute path")) << utf8(relative.why);
}

// A registry folder of the test's own, and the host's applications key in it.
class StartupTest : public ModuleTest {
protected:
    void SetUp() override {
        // The fixture's constructor has started the host before SetUp() runs, so the variable
        // covers only the registry access that comes after this point.
        folder_ = scratchFolder("registry");
        ::setenv("KZP_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        // The base class goes first, so that whatever it does to the host still meets the test's
        // own registry folder.
        ModuleTest::TearDown();
        ::unsetenv("KZP_REGISTRY_DIR");
    }
    // Writes one module entry as an installer would. A null loader leaves the LOADER value out. A
    // failed ASSERT ends only this helper, not the test that called it.
    static void registerModule(std::u16string_view release, std::u16string_view product,
                               std::u16string_view name, std::uint32_t controls,
                               const std::u16string* loader) {
        // The key is made from the given release and product, not from the running host, so
        // entries of another release can be written too: R17.1, ACAD-6001:804 and KZP end in
        // "R17.1\ACAD-6001:804\Applications\KZP".
        const std::u16string path = ap::concat(
            {ap::HostIdentity{std::u16string(release), std::u16string(product)}.applicationsKey(),
             u"\\", name});
        auto key = reg::RegKey::create(reg::Hive::LocalMachine, path, reg::Access::Full,
                                       reg::View::Bits32);
        ASSERT_EQ(key.status, reg::Status::Success);
        ASSERT_EQ(key.key.setValue(u"LOADCTRLS", reg::REG_DWORD, &controls, sizeof controls),
                  reg::Status::Success);
        if (loader != nullptr) {
            std::u16string data = *loader;
            data += u'\0'; // as the installer writes it
            // The registry counts bytes: two for each UTF-16 unit, the closing null included.
            // "a.arx" is 5 units, 6 with the null, so 12 bytes.
            ASSERT_EQ(key.key.setValue(u"LOADER", reg::REG_SZ, data.data(),
                                       static_cast<std::uint32_t>(data.size() * 2)),
                      reg::Status::Success);
        }
    }

    fs::path folder_;
};

TEST_F(StartupTest, TheHostMakesItsApplicationsKeyInThe32BitView) {
    // Nothing is registered, so both counts are 0. The test creates no key itself, so the keys
    // opened below have to come from the host.
    const ap::StartupReport report = app().loadStartupModules();
    EXPECT_EQ(report.loaded, 0);
    EXPECT_EQ(report.refused, 0);
    EXPECT_EQ(reg::RegKey::open(reg::Hive::LocalMachine,
                                u"SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications",
                                reg::Access::Read, reg::View::Bits32)
                  .status,
              reg::Status::Success);
    // Opened without a view and by its WOW6432Node path, the key is the same one: this shows where
    // the 32-bit view really puts it.
    EXPECT_EQ(reg::RegKey::open(reg::Hive::LocalMachine,
                                u"SOFTWARE\\WOW6432Node\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804",
                                reg::Access::Read)
                  .status,
              reg::Status::Success);
}

TEST_F(StartupTest, RegisteredModulesLoadAndTheRefusedOnesAreReported) {
    const fs::path modules = scratchFolder("modules");
    const std::u16string good = utf16(copyInto(modules, kTestModule).string());
    const std::u16string old = utf16(copyInto(modules, kTestModule17).string());
    const std::u16string relative = u"bin/testmodule.arx";
    const std::u16string missing = utf16((modules / "missing.arx").string());
    // The LOADCTRLS values 2 and 3 both have the bit 2 set and are taken at start-up; the 1 of
    // E_ONDEMAND lacks it. The last entry lies under another release, where this host does not
    // look.
    registerModule(u"R18.2", u"ACAD-A001:804", u"A_OLD", 2, &old);
    registerModule(u"R18.2", u"ACAD-A001:804", u"B_NOLOADER", 2, nullptr);
    registerModule(u"R18.2", u"ACAD-A001:804", u"C_RELATIVE", 2, &relative);
    registerModule(u"R18.2", u"ACAD-A001:804", u"D_MISSING", 3, &missing);
    registerModule(u"R18.2", u"ACAD-A001:804", u"E_ONDEMAND", 1, &missing);
    registerModule(u"R18.2", u"ACAD-A001:804", u"KZP", 2, &good);
    registerModule(u"R17.1", u"ACAD-6001:804", u"KZP", 2, &old);

    const ap::StartupReport report = app().loadStartupModules();
    EXPECT_EQ(report.loaded, 1);
    // The four are A_OLD, B_NOLOADER, C_RELATIVE and D_MISSING. E_ONDEMAND has the same missing
    // file as D_MISSING but is in neither count. KZP still loads, so a refusal does not end the
    // start-up.
    EXPECT_EQ(report.refused, 4);
    // The module is listed by its LOADER path without the closing null that was stored with it.
    EXPECT_EQ(linker().loadedModules(), std::vector<std::u16string>{good});
    EXPECT_NE(testModuleProbe(), nullptr);
    const std::u16string printed = takePrinted();
    for (std::u16string_view reason :
         {std::u16string_view(u"built for API release 17"),
          std::u16string_view(u"Module B_NOLOADER refused: it has no LOADER value"),
          std::u16string_view(u"Module C_RELATIVE refused: its LOADER path \"bin/testmodule.arx\" "
                              u"is not an absolute path"),
          std::u16string_view(u"missing.arx\": No such file or directory")}) {
        EXPECT_TRUE(contains(printed, reason)) << utf8(reason) << " in\n" << utf8(printed);
    }
    EXPECT_FALSE(contains(printed, u"E_ONDEMAND")) << "not for start-up: not looked at";
    expectClean("after the start-up");
}

TEST_F(StartupTest, AnOlderReleaseLoadsWhatIsRegisteredForIt) {
    const fs::path modules = scratchFolder("modules");
    const std::u16string old = utf16(copyInto(modules, kTestModule17).string());
    registerModule(u"R17.1", u"ACAD-6001:804", u"KZP", 2, &old);
    const auto identity = ap::makeHostIdentity(u"R17.1", u"ACAD-6001:804");
    ASSERT_TRUE(identity.has_value());
    // The default host would look under R18.2 and refuse this module as well. As R17.1 its API
    // release is 17, which fits both the key and the module.
    restartAs(*identity);
    EXPECT_EQ(app().loadStartupModules().loaded, 1) << utf8(takePrinted());
    EXPECT_NE(testModuleProbe(), nullptr);
}

TEST(HostIdentityTest, SettingsAreCheckedBeforeTheyNameARegistryKey) {
    // For an identity that is not valid there is nothing to ask for a release, so the 0 in those
    // rows is never compared.
    struct Case {
        const char* name;
        std::u16string release, product;
        bool valid;
        int apiRelease;
    } const cases[] = {
        {"default", u"R18.2", u"ACAD-A001:804", true, 18},
        {"release 17", u"R17.0", u"ACAD-5001:804", true, 17},
        {"no R", u"18.2", u"ACAD-A001:804", false, 0},
        {"no minor", u"R18", u"ACAD-A001:804", false, 0},
        {"letters", u"R1x.2", u"ACAD-A001:804", false, 0},
        {"trailing text", u"R18.2a", u"ACAD-A001:804", false, 0},
        {"backslash in the product", u"R18.2", u"ACAD\\..\\X", false, 0},
        {"empty product", u"R18.2", u"", false, 0},
    };
    for (const Case& c : cases) {
        // Release and product become parts of a registry path. A backslash in the product would
        // add levels to it and lead to some other key, so the text is checked before an identity
        // exists.
        const auto identity = ap::makeHostIdentity(c.release, c.product);
        EXPECT_EQ(identity.has_value(), c.valid) << c.name;
        if (identity) {
            EXPECT_EQ(identity->apiRelease(), c.apiRelease) << c.name;
        }
    }
    EXPECT_EQ(utf8(ap::HostIdentity{}.applicationsKey()),
              "SOFTWARE\\Autodesk\\AutoCAD\\R18.2\\ACAD-A001:804\\Applications");
}

TEST(RoamableFolderTest, IsTheHostsFolderUnderTheConfigHomeAndIsMade) {
    const fs::path home = scratchFolder("config");
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    std::u16string folder;
    EXPECT_EQ(ap::getRoamableRootFolder(ap::HostIdentity{}, folder), Acad::eOk);
    // The folder is returned with a slash at its end, which joining paths does not add; it is
    // appended by hand for the comparison.
    EXPECT_EQ(utf8(folder), (home / "cadhost" / "R18.2").string() + "/");
    EXPECT_TRUE(fs::is_directory(home / "cadhost" / "R18.2"));
    ::unsetenv("XDG_CONFIG_HOME");
}

// Modules ask the host services, which the application answers while it runs.
TEST(RoamableFolderTest, ModulesReachItThroughTheHostServicesWhileTheHostRuns) {
    std::u16string folder;
    // This is a plain TEST without the fixture, so no host is running yet. The call fails and
    // leaves the string empty.
    EXPECT_EQ(acdbHostApplicationServices()->getRoamableRootFolder(folder), Acad::eNotApplicable);
    EXPECT_TRUE(folder.empty());

    const fs::path home = scratchFolder("config-services");
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    {
        // The inner block ends the application before the last call, which has to fail again as
        // the first did.
        ap::Application app{ap::HostIdentity{}};
        EXPECT_EQ(acdbHostApplicationServices()->getRoamableRootFolder(folder), Acad::eOk);
        EXPECT_EQ(utf8(folder), (home / "cadhost" / "R18.2").string() + "/");
    }
    EXPECT_EQ(acdbHostApplicationServices()->getRoamableRootFolder(folder), Acad::eNotApplicable)
        << "the provider leaves with the application";
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace aptest
