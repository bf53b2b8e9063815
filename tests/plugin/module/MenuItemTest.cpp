// InstallMenuItem's calls through the automation objects: the menu made and put last on the
// bar, a menu that exists already (also off the bar), and an automation error that ends one
// installation with the error box while the next is still attempted.
#include "plugin/module/MenuItem.h"

#include "host/api/automation.h"
#include "host/gui/automation/MacroRunner.h"
#include "platform/dialogs/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace moduletest {
namespace {

// Separators come back as "-", so an expected list also shows where one installation's entry ends
// and the next begins. Texts keep their ampersand, because QAction::text() returns the mnemonic
// mark with the rest.
std::vector<std::string> entries(const QMenu& menu) {
    std::vector<std::string> found;
    for (QAction* entry : menu.actions()) {
        found.push_back(entry->isSeparator() ? "-" : entry->text().toStdString());
    }
    return found;
}

class MenuItem : public ::testing::Test {
protected:
    // Two menus stand on the bar beforehand, so that being last differs from being the only one.
    // The installation takes *app_, which is why it is an optional filled here, once the
    // application object exists.
    MenuItem() {
        window_.menuBar()->addMenu(QStringLiteral("&File"));
        window_.menuBar()->addMenu(QStringLiteral("&Tools"));
        app_ = std::make_unique<automation::WinApp>(*window_.menuBar(), [](std::u16string_view) {});
        installation_.emplace(*app_);
    }

    // The menu KELVOSOFT and whether it stands on the bar (last).
    const QMenu* maker(bool* onBarLast = nullptr) const {
        // Looks on the bar only, so a menu that exists off the bar gives null here. When nothing
        // is found, onBarLast is left as it was; callers must start it at false.
        const QList<QAction*> bar = window_.menuBar()->actions();
        for (QAction* action : bar) {
            if (action->menu() != nullptr && action->menu()->title() == "KELVOSOFT") {
                if (onBarLast != nullptr) {
                    *onBarLast = action == bar.back();
                }
                return action->menu();
            }
        }
        return nullptr;
    }

    // The order of these members matters: app_ works on the window's menu bar and installation_ on
    // app_, and destruction runs in reverse, so each goes before what it refers to.
    QMainWindow window_;
    std::unique_ptr<automation::WinApp> app_;
    std::optional<automation::WinAppInstallation> installation_;
    platform::dialogs::RecordingDialogs dialogs_;
    platform::dialogs::InstalledUserDialogs installed_{dialogs_};
};

TEST_F(MenuItem, TheFirstItemMakesTheMenuLastOnTheBarAndTheSecondJoinsIt) {
    InstallMenuItem(u"&VVexalon", u"vexa ");
    bool last = false;
    ASSERT_NE(maker(&last), nullptr);
    EXPECT_TRUE(last);
    EXPECT_EQ(entries(*maker()), (std::vector<std::string>{"&VVexalon"}));
    // The menu is found again rather than made twice. An item that joins existing entries gets a
    // separator before it, while the first item of an empty menu gets none, hence three entries
    // for two items.
    InstallMenuItem(u"访问主页", HomePageMacro());
    EXPECT_EQ(entries(*maker()), (std::vector<std::string>{"&VVexalon", "-", "访问主页"}));
    EXPECT_TRUE(dialogs_.messages().empty()) << "a missing menu is no error";
    EXPECT_EQ(app_->liveObjects(), 1) << "every object obtained was released";
}

TEST_F(MenuItem, AMenuOffTheBarGetsTheItemsAndStaysOff) {
    {
        // The drivers live in this inner block so that they are gone before the installations run.
        // A driver still alive at the end could raise the object count that the last line compares
        // with 1.
        automation::DispatchDriver application(app_->GetIDispatch(true));
        automation::DispatchDriver groups(
            application
                .InvokeHelper(automation::dispid::kMenuGroups, automation::InvokeKind::propertyGet)
                .value()
                .asDispatch());
        // Item is called with the number 0, so the menu is added to the first menu group.
        automation::DispatchDriver group(groups
                                             .InvokeHelper(automation::dispid::kItem,
                                                           automation::InvokeKind::method,
                                                           {automation::Variant(Adesk::Int32{0})})
                                             .value()
                                             .asDispatch());
        automation::DispatchDriver menus(
            group.InvokeHelper(automation::dispid::kMenus, automation::InvokeKind::propertyGet)
                .value()
                .asDispatch());
        // Add makes the menu within the group without putting it on the bar, which is the state
        // this test needs.
        ASSERT_TRUE(menus.InvokeHelper(automation::dispid::kAdd, automation::InvokeKind::method,
                                       {automation::Variant(u"KELVOSOFT")}));
    }
    // Taken after the menu was added, so the count is 2, "&File" and "&Tools", and has to stay 2.
    const int menusOnBar = static_cast<int>(window_.menuBar()->actions().size());
    InstallMenuItem(u"&VVexalon", u"vexa ");
    InstallMenuItem(u"访问主页", HomePageMacro());
    EXPECT_EQ(window_.menuBar()->actions().size(), menusOnBar) << "not put on the bar";
    EXPECT_EQ(maker(), nullptr);
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(app_->liveObjects(), 1);
}

// The menu bar is gone: each installation ends at its first call, in the error box with the
// error's own description; the second installation is attempted all the same.
TEST_F(MenuItem, AnAutomationErrorEndsTheInstallationInTheErrorBox) {
    // From here on the test must not call maker(): QMainWindow::menuBar() creates a new, empty bar
    // when there is none.
    delete window_.menuBar();
    InstallMenuItem(u"&VVexalon", u"vexa ");
    InstallMenuItem(u"访问主页", HomePageMacro());
    ASSERT_EQ(dialogs_.messages().size(), 2u);
    // The wording is left open: each box must be an error with some text, and the two texts must
    // agree because both installations fail at the same call.
    for (const platform::dialogs::MessageBoxRequest& shown : dialogs_.messages()) {
        EXPECT_EQ(shown.icon, platform::dialogs::MessageIcon::Error);
        EXPECT_FALSE(shown.text.empty());
    }
    EXPECT_EQ(dialogs_.messages()[0].text, dialogs_.messages()[1].text);
    EXPECT_EQ(app_->liveObjects(), 1);
}

TEST(MenuItemWithoutHost, DoesNothingWithoutAnApplicationObject) {
    platform::dialogs::RecordingDialogs dialogs;
    platform::dialogs::InstalledUserDialogs installed(dialogs);
    // Checks the precondition: an application object still installed by another test would make
    // the empty message list below prove nothing about this case.
    ASSERT_EQ(acedGetAcadWinApp(), nullptr);
    InstallMenuItem(u"&VVexalon", u"vexa ");
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(MenuItemMacro, OpensTheHomePageWithTheBrowserCommand) {
    // Without the variable the built-in address is used; the checks below fix only its form, so
    // that the address can change without touching this test.
    unsetenv("KZP_HOME_PAGE");
    const std::u16string macro = HomePageMacro();
    EXPECT_TRUE(macro.starts_with(u"_browser https://")) << macro.size();
    EXPECT_TRUE(macro.ends_with(u" "));
    // "_browser " takes up indexes 0 to 8, so the search starts at the address. The first blank
    // from there has to be the last character, the one that ends the input.
    EXPECT_EQ(macro.find(u' ', 9), macro.size() - 1) << "the address holds no blank";
}

// An address from the environment cannot add commands to the macro: the inputs stay two.
TEST(MenuItemMacro, AnAddressThatWouldEndTheInputIsEncoded) {
    // Blank, semicolon and tab must arrive as %20, %3B and %09. Left as it is, the blank after "a"
    // would end the address and hand the rest over as further input.
    setenv("KZP_HOME_PAGE", "https://example.org/a b;_ERASE\tall", 1);
    const std::u16string macro = HomePageMacro();
    // Removed as soon as the macro is built, so that later tests in this process do not see the
    // address.
    unsetenv("KZP_HOME_PAGE");
    EXPECT_EQ(macro, u"_browser https://example.org/a%20b%3B_ERASE%09all ");
    EXPECT_EQ(
        automation::MacroRunner::inputs(macro),
        (std::vector<std::u16string>{u"_browser", u"https://example.org/a%20b%3B_ERASE%09all"}));
}

} // namespace
} // namespace moduletest
