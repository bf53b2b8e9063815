// The command stack: registration and removal, names, groups, and commands within commands.
#include "HostCheck.h"

#include <cstdint>
#include <functional>

namespace aptest {
namespace {

// Commands are registered, looked up, run and removed on the stack of the application that the
// fixture supplies, and the status codes and what ran are checked. A registered function takes no
// arguments, so tests reach into it through two variables: g_runs counts the calls of counted, and
// g_inner holds what nesting does when its command runs. Each fixture test starts with one
// transparent command, _VEXA in group NWKZP. The registry test at the end does without the fixture
// and makes its own application.
std::function<void()> g_inner;
int g_runs = 0;
void counted() {
    ++g_runs;
}
// Its use is its address, which differs from that of counted, so a lookup shows which registration
// it found.
void other() {}
void nesting() {
    // Calling an empty std::function throws, so without a g_inner the command does nothing.
    if (g_inner) {
        g_inner();
    }
}

class CommandStackTest : public HostTest {
protected:
    AcEdCommandStack& stack() { return app().commands(); }
    void SetUp() override {
        // The counter outlives each test, so it is set back before the first command can run.
        g_runs = 0;
        ASSERT_EQ(stack().addCommand(u"NWKZP", u"_VEXA", u"vexa", ACRX_CMD_TRANSPARENT, &counted),
                  Acad::eOk);
    }
};

TEST_F(CommandStackTest, ACommandIsFoundByItsLocalNameOrItsGlobalNameWithUnderscore) {
    // Case is ignored, but the rest must match whole: a shortened name or a trailing blank finds
    // nothing. One leading underscore asks for the global name; the second one in "__VEXA" would
    // have to be part of it.
    struct Case {
        const char* typed;
        bool found;
    } const cases[] = {
        {"vexa", true},    {"VEXA", true}, {"Vexa", true}, {"_VEXA", true},  {"_vexa", true},
        {"__VEXA", false}, {"vex", false}, {"", false},    {"vexa ", false},
    };
    for (const Case& c : cases) {
        const AcEdCommand* command = stack().lookupCmd(utf16(c.typed));
        EXPECT_EQ(command != nullptr, c.found) << "typed \"" << c.typed << "\"";
    }
    const AcEdCommand* vexa = stack().lookupCmd(u"_VEXA");
    ASSERT_NE(vexa, nullptr);
    EXPECT_EQ(std::u16string(vexa->globalName()), u"_VEXA");
    EXPECT_EQ(std::u16string(vexa->localName()), u"vexa");
    EXPECT_EQ(std::u16string(vexa->groupName()), u"NWKZP");
    EXPECT_TRUE(vexa->isTransparent());
    EXPECT_EQ(stack().lookupGlobalCmd(u"VEXA"), vexa) << "one leading _ is not part of the name";
    // The local lookup takes the underscore as an ordinary character, and the local name is plain
    // "vexa".
    EXPECT_EQ(stack().lookupLocalCmd(u"_VEXA"), nullptr);
    EXPECT_EQ(app().runCommand(u"_VEXA"), ap::CommandResult::Done);
    EXPECT_EQ(app().runCommand(u"vexa"), ap::CommandResult::Done);
    EXPECT_EQ(app().runCommand(u"vex"), ap::CommandResult::Unknown);
    // Two of the three calls found the command; the unknown name ran nothing.
    EXPECT_EQ(g_runs, 2);
}

TEST_F(CommandStackTest, ALocalNameIsTriedBeforeAGlobalOne) {
    ASSERT_EQ(stack().addCommand(u"OTHER", u"_TWIN", u"twin", ACRX_CMD_MODAL, &other), Acad::eOk);
    ASSERT_EQ(stack().addCommand(u"OTHER", u"_SOLE", u"einzig", ACRX_CMD_MODAL, &other), Acad::eOk);
    EXPECT_EQ(std::u16string(stack().lookupCmd(u"sole")->localName()), u"einzig")
        << "no local name matches: the global name does";
    // The underscore limits the search to global names, so a local name behind it is not found.
    EXPECT_EQ(stack().lookupCmd(u"_einzig"), nullptr);
}

// Names are unique within a group, and the group is compared without case: "nwkzp" with "VEXA"
// collides with NWKZP's _VEXA. The global name "_" is refused as empty once its underscore is
// taken off.
TEST_F(CommandStackTest, RegistrationRefusesDuplicatesAndBadInputWithoutChangingAnything) {
    struct Case {
        const char* name;
        const ACHAR* group;
        const ACHAR* global;
        const ACHAR* local;
        AcRxFunctionPtr function;
        Acad::ErrorStatus expected;
    } const cases[] = {
        {"same global name", u"NWKZP", u"_VEXA", u"other", &other, Acad::eDuplicateKey},
        {"global name without underscore", u"nwkzp", u"VEXA", u"other", &other,
         Acad::eDuplicateKey},
        {"same local name", u"NWKZP", u"_OTHER", u"VEXA", &other, Acad::eDuplicateKey},
        {"empty group", u"", u"_X", u"x", &other, Acad::eInvalidInput},
        {"null group", nullptr, u"_X", u"x", &other, Acad::eInvalidInput},
        {"empty global name", u"G", u"_", u"x", &other, Acad::eInvalidInput},
        {"null function", u"G", u"_X", u"x", nullptr, Acad::eInvalidInput},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stack().addCommand(c.group, c.global, c.local, 0, c.function), c.expected)
            << c.name;
    }
    // One command still holding counted shows that no refused call added an entry or replaced the
    // function of the old one.
    EXPECT_EQ(stack().commands().size(), 1u);
    EXPECT_EQ(stack().lookupCmd(u"vexa")->functionAddr(), &counted);
}

TEST_F(CommandStackTest, TheSameNameInAnotherGroupIsAllowedAndTheNewerGroupWins) {
    AcEdCommand* added = nullptr;
    ASSERT_EQ(stack().addCommand(u"LATER", u"_VEXA", u"vexa", ACRX_CMD_MODAL, &other, nullptr, -1,
                                 nullptr, &added),
              Acad::eOk);
    // Both groups now answer to "vexa". The pointer handed back through added tells the new
    // command from the one in NWKZP.
    EXPECT_EQ(stack().lookupCmd(u"vexa"), added);
    ASSERT_EQ(stack().removeGroup(u"later"), Acad::eOk);
    // The older command was only hidden, so it is found again once the newer group is gone.
    EXPECT_EQ(stack().lookupCmd(u"vexa")->functionAddr(), &counted);
    EXPECT_EQ(stack().removeGroup(u"LATER"), Acad::eKeyNotFound);
}

TEST_F(CommandStackTest, RemovalGoesByGroupAndGlobalName) {
    EXPECT_EQ(stack().removeCmd(u"OTHER", u"_VEXA"), Acad::eKeyNotFound);
    // Only a leading underscore is set aside; a trailing one belongs to the name, so "vexa_" is
    // another command.
    EXPECT_EQ(stack().removeCmd(u"NWKZP", u"vexa_"), Acad::eKeyNotFound);
    EXPECT_EQ(stack().removeCmd(u"NWKZP", u"_VEXA"), Acad::eOk);
    EXPECT_EQ(stack().lookupCmd(u"vexa"), nullptr);
    EXPECT_EQ(stack().lookupCmd(u"_VEXA"), nullptr);
    EXPECT_EQ(stack().removeCmd(u"NWKZP", u"_VEXA"), Acad::eKeyNotFound);
    EXPECT_EQ(app().runCommand(u"vexa"), ap::CommandResult::Unknown);
}

TEST_F(CommandStackTest, AHostCommandRunsItsBodyUnderTheSameRules) {
    int runs = 0;
    // The lambda holds runs by reference while the stack belongs to the fixture and outlives this
    // body, so the group is removed below before runs goes out of scope.
    ASSERT_EQ(stack().addHostCommand(u"CADHOST", u"_COUNT", u"count", ACRX_CMD_MODAL,
                                     [&runs] { ++runs; }),
              Acad::eOk);
    EXPECT_EQ(app().runCommand(u"count"), ap::CommandResult::Done);
    EXPECT_EQ(app().runCommand(u"_COUNT"), ap::CommandResult::Done);
    EXPECT_EQ(runs, 2) << "the body runs with what it holds";
    // The body is a callable object, not a plain function, so there is no address to report.
    EXPECT_EQ(stack().lookupCmd(u"count")->functionAddr(), nullptr);

    EXPECT_EQ(stack().addHostCommand(u"CADHOST", u"_EMPTY", u"empty", ACRX_CMD_MODAL, {}),
              Acad::eInvalidInput);
    EXPECT_EQ(stack().addHostCommand(u"CADHOST", u"_COUNT", u"other", ACRX_CMD_MODAL, [] {}),
              Acad::eDuplicateKey);
    EXPECT_EQ(stack().lookupCmd(u"empty"), nullptr);

    // A module's unload takes its functions' commands; a host command has none to take.
    const std::vector<std::u16string> removed =
        stack().removeCommandsIn(nullptr, reinterpret_cast<const void*>(~std::uintptr_t{0}));
    // The range spans the whole address space, so counted lies in it and _VEXA goes, reported by
    // its global name. The null address of _COUNT is not taken as lying in the range, although the
    // range starts at null.
    EXPECT_EQ(removed, (std::vector<std::u16string>{u"_VEXA"}));
    EXPECT_NE(stack().lookupCmd(u"count"), nullptr);
    EXPECT_EQ(stack().removeGroup(u"CADHOST"), Acad::eOk);
    EXPECT_EQ(app().runCommand(u"count"), ap::CommandResult::Unknown);
    EXPECT_EQ(runs, 2);
}

TEST_F(CommandStackTest, OnlyATransparentCommandRunsWhileAnotherIsRunning) {
    // The lock depth is read from the current document, so there has to be one.
    app().documents().newDocument();
    ASSERT_EQ(stack().addCommand(u"T", u"_OUTER", u"outer", ACRX_CMD_MODAL, &nesting), Acad::eOk);
    ASSERT_EQ(stack().addCommand(u"T", u"_MODAL", u"modal", ACRX_CMD_MODAL, &counted), Acad::eOk);
    std::vector<ap::CommandResult> inner;
    std::size_t depth = 0;
    // While outer runs, the modal command is turned away and the transparent vexa runs. The depth
    // is read after both calls, so the 1 expected below is outer's own lock.
    g_inner = [&] {
        inner.push_back(app().runCommand(u"modal"));
        inner.push_back(app().runCommand(u"vexa"));
        depth = app().documents().curDocument()->lockDepth();
    };
    EXPECT_EQ(app().runCommand(u"outer"), ap::CommandResult::Done);
    // The lambda refers to locals of this test, while g_inner lives on, so it is emptied before
    // they go.
    g_inner = nullptr;
    EXPECT_EQ(inner, (std::vector<ap::CommandResult>{ap::CommandResult::NotTransparent,
                                                     ap::CommandResult::Done}));
    // This comes before the last call of modal, which also runs counted and would make it 2.
    EXPECT_EQ(g_runs, 1) << "only the transparent one ran";
    EXPECT_EQ(depth, 1u) << "the inner command's lock is undone when it returns";
    EXPECT_EQ(app().runCommand(u"modal"), ap::CommandResult::Done) << "nothing runs any more";
    expectClean("after the nested commands");
}

TEST_F(CommandStackTest, ACommandThatRemovesItselfFinishesItsRun) {
    ASSERT_EQ(stack().addCommand(u"T", u"_ONCE", u"once", ACRX_CMD_MODAL, &nesting), Acad::eOk);
    const AcEdCommand* seen = nullptr;
    // The group goes while its command is still running, and activeCommand must still give a
    // command afterwards: removal ends the lookup, not the run.
    g_inner = [&] {
        EXPECT_EQ(stack().removeGroup(u"T"), Acad::eOk);
        seen = stack().activeCommand();
    };
    EXPECT_EQ(app().runCommand(u"once"), ap::CommandResult::Done);
    g_inner = nullptr;
    // The pointer is only compared with null, since the command's run is over and its group has
    // been removed.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(stack().activeDepth(), 0u);
    EXPECT_EQ(stack().lookupCmd(u"once"), nullptr);
}

TEST(CommandRegistryTest, TheStackAndTheLinkerAreInTheSystemRegistryWhileTheHostRuns) {
    EXPECT_EQ(acedRegCmds, nullptr);
    EXPECT_EQ(acrxDynamicLinker, nullptr);
    {
        // The inner block sets how long the host lives: the globals are null before it, point at
        // this application's own parts inside it, and must be null again once the destructor has
        // run.
        ap::Application app(ap::HostIdentity{});
        EXPECT_EQ(acedRegCmds, &app.commands());
        EXPECT_EQ(acrxDynamicLinker, &app.linker());
        EXPECT_EQ(acDocManager, &app.documents());
        EXPECT_EQ(acrxSysRegistry()->at(u"ACAD_REGISTERED_COMMANDS"), &app.commands());
        EXPECT_EQ(acrxSysRegistry()->at(u"DynamicLinker"), &app.linker());
        EXPECT_NE(acrxSysRegistry()->at(u"ClassDictionary"), nullptr);
        EXPECT_NE(acrxClassDictionary()->at(u"AcApDocManagerReactor"), nullptr)
            << "modules register subclasses of it by name";
    }
    EXPECT_EQ(acedRegCmds, nullptr);
    EXPECT_EQ(acrxDynamicLinker, nullptr);
    EXPECT_EQ(acDocManager, nullptr);
}

} // namespace
} // namespace aptest
