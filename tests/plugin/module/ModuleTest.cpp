// The modules users load, vexa1030.arx and vexa0830.arx, loaded by the host's dynamic linker
// into a GUI host: load, command, unload and load again, each step checked in the host (the
// command, the run-time class, the reactor's work, the palette set, its placement file, the
// menu); the API release check both ways; the menu items' macros.
#include "host/api/adui.h"
#include "host/core/ap/Application.h"
#include "host/core/ed/CommandLine.h"
#include "host/gui/GuiHost.h"
#include "host/gui/MainWindow.h"
#include "platform/dialogs/RecordingDialogs.h"
#include "platform/registry/Registry.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace moduletest {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// The digits 18 and 17 are the API releases the modules were built for, as the refusal messages
// checked below state them.
const fs::path kModule18 = VEXA1030;
const fs::path kModule17 = VEXA0830;

// Makes texts comparable with narrow literals and printable in failure messages. The length is
// passed along because a string view need not end in a null character.
std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Points the registry and the configuration folder at the scratch folder, replacing earlier
// values, so the tests neither read nor change the user's own settings. It has to run before the
// application is constructed, which the fixture ensures by initialising folder_ first.
fs::path prepareFolder() {
    const fs::path folder = testsupport::scratchFolder();
    fs::create_directories(folder / "registry");
    setenv("KZP_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    return folder;
}

// The host keeps a pointer to the sink, so printed must outlive it. Qt's dialogs are off because
// the fixture installs recording ones, and the geometry is not remembered, so that one test's
// window does not shape the next.
gui::GuiOptions options(ed::CommandLineSink& printed) {
    gui::GuiOptions result;
    result.qtDialogs = false;
    result.rememberGeometry = false;
    result.viewSize = QSize(640, 480);
    result.alsoPrintTo = &printed;
    return result;
}

// What the host shows of the plug-in at one moment.
struct HostState {
    bool command = false;      // "vexa" and "_VEXA" registered, in the group NWKZP, transparent
    bool reactorClass = false; // the run-time class CDocReactor
    int paletteSets = 0;
    bool paletteShown = false;
    bool placementFile = false;
    std::vector<std::string> menu; // the entries of KELVOSOFT, separators as "-"
    bool menuLast = false;         // KELVOSOFT is the last menu on the bar
};

class ModuleTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: the environment is set before
    // app_ starts, and printed_ exists before gui_ receives its address. Moving a declaration can
    // break this without any change here.
    explicit ModuleTest(ap::HostIdentity identity = {})
        : folder_(prepareFolder()), app_(std::move(identity)), gui_(app_, options(printed_)) {}

    // The window has to be on the screen before the tests ask whether the palette is visible,
    // since Qt reports a child widget as hidden while its window is.
    void SetUp() override {
        ASSERT_NE(app_.documents().newDocument(), nullptr);
        gui_.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gui_.window()));
    }

    // Events are processed before returning, so that work the module has posted is done when the
    // caller looks at the host.
    ap::ModuleOutcome load(const fs::path& module) {
        ap::ModuleOutcome outcome = app_.linker().load(module.u16string(), true);
        settle();
        return outcome;
    }
    bool unload(const fs::path& module) {
        const bool done = app_.linker().unload(module.u16string(), true).done;
        settle();
        return done;
    }
    ap::CommandResult run(std::u16string_view command) {
        const ap::CommandResult result = app_.runCommand(command);
        settle();
        return result;
    }
    // The second round handles events that were posted by handlers of the first.
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Whether the document reactor is attached: a new drawing's record loads the settings, which
    // writes them to the registry when the key is missing.
    bool reactorFillsNewDrawings() {
        // The key is deleted first, since one written earlier would look like the reactor's work.
        // Each call leaves one more drawing open, so callers read the rest of the host's state
        // before it.
        reg::RegKey::deleteKey(reg::Hive::CurrentUser, u"Software\\ZIDI");
        app_.documents().newDocument();
        return reg::RegKey::open(reg::Hive::CurrentUser, u"Software\\ZIDI", reg::Access::Read)
                   .status == reg::Status::Success;
    }

    // Collects everything afresh from the host at each call and keeps nothing between calls, so
    // two results can be compared as before and after.
    HostState state() {
        HostState result;
        const AcEdCommand* local = app_.commands().lookupCmd(u"vexa");
        const AcEdCommand* global = app_.commands().lookupCmd(u"_VEXA");
        // Both names must lead to the same command object, not merely to two commands that exist.
        result.command = local != nullptr && local == global && local->isTransparent() &&
                         utf8(local->groupName()) == "NWKZP";
        result.reactorClass = acrxClassDictionary()->has(u"CDocReactor");
        // Goes through hidden widgets and children too, so a palette set that was left behind
        // hidden is still counted.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* set = dynamic_cast<CAdUiPaletteSet*>(widget);
                set != nullptr && set->windowTitle() == QStringLiteral("Vexalon")) {
                ++result.paletteSets;
                result.paletteShown = result.paletteShown || set->isVisible();
            }
        }
        // The folder name carries the host's release, so this path fits the default host only; the
        // release 17 tests do not look at this field.
        result.placementFile =
            fs::exists(folder_ / "config" / "cadhost" / "R18.2" / "PMPosition.xml");
        const QList<QAction*> bar = gui_.window().menuBar()->actions();
        for (QAction* action : bar) {
            if (action->menu() != nullptr && action->menu()->title() == "KELVOSOFT") {
                result.menuLast = action == bar.back();
                // Entries of every menu with this title are put into one list. After two loads a
                // single menu gives seven entries, the fourth a separator; two separate menus
                // would give six and fail the comparison.
                for (QAction* entry : action->menu()->actions()) {
                    result.menu.push_back(entry->isSeparator() ? "-" : entry->text().toStdString());
                }
            }
        }
        return result;
    }
    // Searches everything below the bar and returns the first match or null. After a second load
    // two entries carry each text, so use it only where one load has taken place.
    QAction* menuEntry(const QString& text) {
        for (QAction* action : gui_.window().menuBar()->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    fs::path folder_;
    ap::Application app_;
    ed::CapturedCommandLine printed_;
    gui::GuiHost gui_;
    // Declared after the host, so the recording dialogs are removed before gui_ and app_ are
    // destroyed.
    platform::dialogs::RecordingDialogs dialogs_;
    platform::dialogs::InstalledUserDialogs installed_{dialogs_};
};

const std::vector<std::string> kOneLoad = {"&VVexalon", "-", "访问主页"};
// Unloading leaves the items in the menu, so loading again adds a second set: three entries, a
// separator that joins the sets, and three more.
const std::vector<std::string> kTwoLoads = {"&VVexalon", "-", "访问主页", "-",
                                            "&VVexalon", "-", "访问主页"};

TEST_F(ModuleTest, LoadCommandUnloadAndLoadAgain) {
    // One action and the complete state expected after it. The steps build on each other, so they
    // cannot be reordered or run singly.
    struct Step {
        const char* name;
        // An ASSERT inside the lambda returns from the lambda alone; the loop still checks the
        // state and goes on to the next step.
        std::function<void()> act;
        bool command, reactorClass, reactor;
        int paletteSets;
        bool paletteShown, placementFile;
        std::vector<std::string> menu;
    };
    // The placement file is missing while the palette is merely shown and appears with the unload.
    // It then stays, which is why the steps after the reload expect it although they did not write
    // it. Running the command a second time must reuse the palette set, so the count remains 1.
    const Step steps[] = {
        {"loaded", [this] { ASSERT_TRUE(load(kModule18).done); }, true, true, true, 0, false, false,
         kOneLoad},
        {"vexa", [this] { ASSERT_EQ(run(u"vexa"), ap::CommandResult::Done); }, true, true, true, 1,
         true, false, kOneLoad},
        {"_VEXA again", [this] { ASSERT_EQ(run(u"_VEXA"), ap::CommandResult::Done); }, true, true,
         true, 1, true, false, kOneLoad},
        {"unloaded", [this] { ASSERT_TRUE(unload(kModule18)); }, false, false, false, 0, false,
         true, kOneLoad},
        {"loaded again", [this] { ASSERT_TRUE(load(kModule18).done); }, true, true, true, 0, false,
         true, kTwoLoads},
        {"vexa after the reload", [this] { ASSERT_EQ(run(u"vexa"), ap::CommandResult::Done); },
         true, true, true, 1, true, true, kTwoLoads},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const HostState now = state();
        EXPECT_EQ(now.command, step.command);
        EXPECT_EQ(now.reactorClass, step.reactorClass);
        EXPECT_EQ(now.paletteSets, step.paletteSets);
        EXPECT_EQ(now.paletteShown, step.paletteShown);
        EXPECT_EQ(now.placementFile, step.placementFile);
        EXPECT_EQ(now.menu, step.menu);
        EXPECT_TRUE(now.menuLast);
        // Comes last in the step because it opens a new drawing and deletes the settings key.
        EXPECT_EQ(reactorFillsNewDrawings(), step.reactor);
    }
    // The checks have opened six more drawings since the start; the command must still work after
    // that, show no message box and leave no document locked.
    EXPECT_EQ(run(u"vexa"), ap::CommandResult::Done);
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_FALSE(app_.documents().anyDocumentLocked());
}

// The unload has to cope with a palette set that was never created: the command, the class and the
// reactor go, and nothing is written for the palette.
TEST_F(ModuleTest, UnloadingBeforeTheCommandEverRanRemovesTheCommandAndTheReactor) {
    ASSERT_TRUE(load(kModule18).done);
    ASSERT_TRUE(unload(kModule18));
    const HostState now = state();
    EXPECT_FALSE(now.command);
    EXPECT_FALSE(now.reactorClass);
    EXPECT_EQ(now.paletteSets, 0);
    EXPECT_FALSE(now.placementFile) << "no palette set, no placement to save";
    EXPECT_EQ(now.menu, kOneLoad) << "the menu items stay";
    EXPECT_FALSE(reactorFillsNewDrawings());
}

// Transparent: it runs while another command waits for its input.
TEST_F(ModuleTest, TheCommandRunsInsideAnotherCommand) {
    ASSERT_TRUE(load(kModule18).done);
    // Static, because the lambda given to addCommand captures nothing. The inner result starts as
    // Unknown, so a command that never ran cannot pass as Done.
    static ap::Application* host = nullptr;
    static ap::CommandResult inner = ap::CommandResult::Unknown;
    host = &app_;
    ASSERT_EQ(app_.commands().addCommand(u"MODULETEST", u"_OUTER", u"OUTER", ACRX_CMD_MODAL,
                                         [] { inner = host->runCommand(u"vexa"); }),
              Acad::eOk);
    EXPECT_EQ(run(u"OUTER"), ap::CommandResult::Done);
    EXPECT_EQ(inner, ap::CommandResult::Done);
    EXPECT_TRUE(state().paletteShown);
    // The command reaches the host through a static pointer that is stale once this fixture is
    // gone, so it is taken out here.
    app_.commands().removeGroup(u"MODULETEST");
}

TEST_F(ModuleTest, TheMenuItemsRunTheCommandAndOpenTheHomePage) {
    ASSERT_TRUE(load(kModule18).done);
    QAction* palette = menuEntry(QStringLiteral("&VVexalon"));
    QAction* homePage = menuEntry(QStringLiteral("访问主页"));
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(homePage, nullptr);
    palette->trigger();
    settle();
    EXPECT_TRUE(state().paletteShown);
    // Drops what loading and the first item printed, so that the searches below can only find the
    // home page's output.
    printed_.clear();
    homePage->trigger();
    settle();
    const std::string printed = utf8(printed_.text());
    // The two texts show both inputs of the macro arriving: the command at the command prompt,
    // then the address at the command's own prompt.
    EXPECT_NE(printed.find("Command: _browser"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Web location: https://"), std::string::npos) << printed;
}

TEST_F(ModuleTest, AModuleForRelease17IsRefusedByARelease18Host) {
    // The default host is release 18. The refusal must reach the caller in the outcome and the
    // user on the command line, and must leave no command registered.
    const ap::ModuleOutcome outcome = load(kModule17);
    EXPECT_FALSE(outcome.done);
    EXPECT_NE(utf8(outcome.message).find("built for API release 17, this host is release 18"),
              std::string::npos)
        << utf8(outcome.message);
    EXPECT_NE(utf8(printed_.text()).find("release 17"), std::string::npos)
        << "the reason is on the command line";
    EXPECT_FALSE(state().command);
}

class Release17Host : public ModuleTest {
protected:
    // The identity goes through the base constructor because the application needs it when it is
    // constructed.
    Release17Host() : ModuleTest(ap::HostIdentity{u"R17.2", u"ACAD-5001:804"}) {}
};

// The refused module comes first, so the test also shows that a refusal does not keep the host
// from loading the matching module afterwards.
TEST_F(Release17Host, LoadsTheRelease17ModuleAndRefusesTheRelease18One) {
    const ap::ModuleOutcome refused = load(kModule18);
    EXPECT_FALSE(refused.done);
    EXPECT_NE(utf8(refused.message).find("built for API release 18, this host is release 17"),
              std::string::npos)
        << utf8(refused.message);
    ASSERT_TRUE(load(kModule17).done);
    EXPECT_EQ(run(u"vexa"), ap::CommandResult::Done);
    EXPECT_TRUE(state().paletteShown);
}

} // namespace
} // namespace moduletest
