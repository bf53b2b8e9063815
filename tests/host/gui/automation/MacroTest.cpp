// Menu macros typed at the command line, and the BROWSER command they reach: which addresses it
// opens, which it refuses, and that a headless host prints the address.
#include "host/core/ap/Application.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/CommandLine.h"
#include "host/core/ed/ProgrammedSource.h"
#include "host/gui/automation/BrowserCommand.h"
#include "host/gui/automation/DispatchDriver.h"
#include "host/gui/automation/MacroRunner.h"
#include "host/gui/automation/WinApp.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <string>
#include <vector>

namespace automation {
namespace {

std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// What the test command ASK2 was answered: two texts per run.
std::vector<std::u16string> g_answers;
void askTwice() {
    for (int i = 0; i < 2; ++i) {
        std::u16string answer;
        acedGetString(0, u"\nWhat? ", answer);
        g_answers.push_back(answer);
    }
}

class MacroTest : public ::testing::Test {
protected:
    MacroTest() {
        app_.editor().setCommandLine(&commandLine_);
        app_.editor().setInputSource(&user_);
        app_.commands().addCommand(u"TEST", u"_ASK2", u"ask2", 0, &askTwice);
        registerBrowserCommand(app_.commands());
        g_answers.clear();
    }
    ~MacroTest() override {
        app_.editor().setInputSource(nullptr);
        app_.editor().setCommandLine(nullptr);
    }

    const std::u16string& printed() const { return commandLine_.text(); }

    ed::CapturedCommandLine commandLine_;
    ed::ProgrammedSource user_;
    ap::Application app_{ap::HostIdentity{}};
    MacroRunner runner_{app_};
};

TEST_F(MacroTest, AMacroIsCutIntoInputsAtBlanksAndSemicolons) {
    const struct {
        std::u16string macro;
        std::vector<std::u16string> inputs;
    } cases[] = {
        {u"vexa ", {u"vexa"}},
        {u"_browser https://kzp.example/kzp.html ", {u"_browser", u"https://kzp.example/kzp.html"}},
        {u"line;0,0;1,1;;", {u"line", u"0,0", u"1,1", u""}},
        {u"a  b ", {u"a", u"", u"b"}},
        {u"vexa", {}},
        {u"", {}},
        {u" ", {u""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MacroRunner::inputs(c.macro), c.inputs) << utf8(c.macro);
    }
}

TEST_F(MacroTest, InputsRunCommandsAndAnswerTheirPrompts) {
    // The second ask2 has one input left in the macro; the user answers the other prompt.
    user_.pushText(u"four");
    runner_.run(u"ask2 one two ask2 three ");
    EXPECT_EQ(g_answers, (std::vector<std::u16string>{u"one", u"two", u"three", u"four"}));
    EXPECT_EQ(app_.editor().inputSource(), &user_) << "the user's source is back";
    EXPECT_TRUE(contains(printed(), u"\nCommand: ask2\n\nWhat? ")) << utf8(printed());

    g_answers.clear();
    runner_.run(u"ask2 a  ");
    EXPECT_EQ(g_answers, (std::vector<std::u16string>{u"a", u""})) << "two blanks enter Enter";

    runner_.run(u"nosuch ");
    EXPECT_TRUE(contains(printed(), u"\nCommand: nosuch\nUnknown command \"nosuch\".\n"))
        << utf8(printed());
    g_answers.clear();
    runner_.run(u"ask2");
    EXPECT_TRUE(g_answers.empty()) << "an input without its blank is not entered";
}

int g_vexaRuns = 0;
void vexa() {
    ++g_vexaRuns;
}

TEST_F(MacroTest, MenuItemsRunTheirMacroOnTheCommandLine) {
    app_.commands().addCommand(u"NWKZP", u"_VEXA", u"vexa", ACRX_CMD_TRANSPARENT, &vexa);
    QMainWindow window;
    WinApp winApp(*window.menuBar(), [this](std::u16string_view macro) { runner_.run(macro); });
    {
        DispatchDriver app(winApp.GetIDispatch(true));
        DispatchDriver groups(app.InvokeHelper(28, InvokeKind::propertyGet).value().asDispatch());
        DispatchDriver group(groups.InvokeHelper(0, InvokeKind::method, {Variant(Adesk::Int32{0})})
                                 .value()
                                 .asDispatch());
        DispatchDriver menus(
            group.InvokeHelper(0x60020005, InvokeKind::propertyGet).value().asDispatch());
        DispatchDriver menu(
            menus.InvokeHelper(0x60020005, InvokeKind::method, {Variant(u"KELVOSOFT")})
                .value()
                .asDispatch());
        for (const char16_t* macro : {u"vexa ", u"_browser https://kzp.example/kzp.html "}) {
            ASSERT_TRUE(
                menu.InvokeHelper(0x6002000A, InvokeKind::method,
                                  {Variant(Adesk::Int32{9}), Variant(u"item"), Variant(macro)}));
        }
    }
    QMenu* menu = window.menuBar()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->actions()[0]->trigger();
    EXPECT_EQ(g_vexaRuns, 1);
    menu->actions()[1]->trigger();
    EXPECT_TRUE(contains(printed(), u"\nCommand: _browser\n\nEnter web location (URL): "))
        << utf8(printed());
    EXPECT_TRUE(contains(printed(), u"\nWeb location: https://kzp.example/kzp.html\n"))
        << utf8(printed());
}

TEST_F(MacroTest, BrowserOpensWebAddressesOnly) {
    const struct {
        std::u16string typed;
        std::u16string opened; // empty: refused
        std::u16string message;
    } cases[] = {
        {u"https://kzp.example/kzp.html", u"https://kzp.example/kzp.html", u""},
        {u"http://kzp.example", u"http://kzp.example", u""},
        {u"  HTTPS://KZP.example/a?b=c#d ", u"https://kzp.example/a?b=c#d", u""},
        {u"ftp://kzp.example/file", u"", u"http and https addresses only"},
        {u"file:///etc/passwd", u"", u"http and https addresses only"},
        {u"javascript:alert(1)", u"", u"http and https addresses only"},
        {u"kzp.example/kzp.html", u"", u"is not a web address"},
        {u"http://", u"", u"names no host"},
        {u"http://exa mple.com", u"", u"is not a web address"},
    };
    for (const auto& c : cases) {
        std::u16string refusal;
        const std::optional<QUrl> url = browsableUrl(c.typed, refusal);
        if (c.opened.empty()) {
            EXPECT_FALSE(url) << utf8(c.typed);
            EXPECT_TRUE(contains(refusal, c.message)) << utf8(c.typed) << ": " << utf8(refusal);
        } else {
            ASSERT_TRUE(url) << utf8(c.typed) << ": " << utf8(refusal);
            EXPECT_EQ(url->toString().toStdU16String(), c.opened) << utf8(c.typed);
        }
    }
}

TEST_F(MacroTest, BrowserPrintsTheAddressHeadlessAndRefusesOtherSchemes) {
    user_.pushText(u"https://kzp.example/");
    EXPECT_EQ(app_.runCommand(u"BROWSER"), ap::CommandResult::Done);
    EXPECT_TRUE(contains(printed(), u"\nWeb location: https://kzp.example/\n")) << utf8(printed());

    commandLine_.clear();
    user_.pushText(u"file:///etc/passwd");
    EXPECT_EQ(app_.runCommand(u"_BROWSER"), ap::CommandResult::Done);
    EXPECT_TRUE(contains(printed(), u"BROWSER opens http and https addresses only, not "
                                    u"\"file:///etc/passwd\"."))
        << utf8(printed());
    EXPECT_FALSE(contains(printed(), u"Web location"));

    commandLine_.clear();
    user_.push(ed::Cancelled{});
    EXPECT_EQ(app_.runCommand(u"browser"), ap::CommandResult::Done);
    EXPECT_EQ(printed(), u"\nEnter web location (URL): ");

    EXPECT_EQ(registerBrowserCommand(app_.commands()), Acad::eDuplicateKey);
}

} // namespace
} // namespace automation
