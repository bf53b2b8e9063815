// The menu objects reached late-bound through the holder, as the plug-in's menu installation
// calls them: menu missing, present, present off the menu bar; the automation errors with
// their descriptions; every object released.
#include "host/gui/automation/DispatchDriver.h"
#include "host/gui/automation/WinApp.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <functional>
#include <string>
#include <vector>

namespace automation {
namespace {

// The length goes along because a view need not end in a null.
std::string utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// The plug-in's InstallMenuItem, call for call (identifiers as numbers, as it writes them);
// each automation error outside the menu lookup ends it, its description recorded.
void installMenuItem(std::u16string_view label, std::u16string_view macro,
                     std::vector<std::u16string>& errors) {
    constexpr InvokeKind get = InvokeKind::propertyGet;
    constexpr InvokeKind method = InvokeKind::method;
    // Records the description and answers true on failure, so that each step can return at once.
    // The result is only read, so its value is still there for the next step.
    auto failed = [&errors](const InvokeResult& result) {
        if (!result) {
            errors.push_back(result.error()->description);
        }
        return !result;
    };
    // GetIDispatch(true) goes with a holder that releases at the end of its scope; a pointer got
    // with false is held with false, as in HoldersReleaseOnEveryPath. The holders here end in
    // reverse order, so a parent outlives the objects reached through it.
    DispatchDriver app(acedGetAcadWinApp()->GetIDispatch(true));
    InvokeResult result = app.InvokeHelper(29, get);
    if (failed(result)) {
        return;
    }
    DispatchDriver menuBar(result.value().asDispatch());
    result = menuBar.InvokeHelper(0x60020002, get);
    if (failed(result)) {
        return;
    }
    // Taken before any menu is added, so it is the index just past the last title: with &File and
    // &Edit it is 2, and the insertion at the end of this function makes the new menu the third.
    const Adesk::Int32 n = *result.value().asInt32();
    result = app.InvokeHelper(28, get);
    if (failed(result)) {
        return;
    }
    DispatchDriver groups(result.value().asDispatch());
    // Identifier 0 called as a method picks an element of a collection. The host has one menu
    // group, so any index but 0 fails.
    result = groups.InvokeHelper(0, method, {Variant(Adesk::Int32{0})});
    if (failed(result)) {
        return;
    }
    DispatchDriver group(result.value().asDispatch());
    // The same number differs in meaning by object and kind of call: read as a property of the
    // group it yields the menus, called as a method on the menus, further down, it adds one.
    result = group.InvokeHelper(0x60020005, get);
    if (failed(result)) {
        return;
    }
    DispatchDriver menus(result.value().asDispatch());
    // Kept out of failed(): a missing menu is the normal state on a first load and must not land
    // in errors.
    const InvokeResult found = menus.InvokeHelper(0, method, {Variant(u"KELVOSOFT")});
    if (found) {
        DispatchDriver menu(found.value().asDispatch());
        result = menu.InvokeHelper(0x60020002, get);
        if (failed(result)) {
            return;
        }
        // The number of entries serves as the append position. With one entry c is 1: the
        // separator goes to index 1 and the item to c + 1 = 2, because the separator has taken the
        // old end by then.
        const Adesk::Int32 c = *result.value().asInt32();
        if (failed(menu.InvokeHelper(0x6002000C, method, {Variant(c)}))) {
            return;
        }
        failed(menu.InvokeHelper(
            0x6002000A, method,
            {Variant(c + 1), Variant(std::u16string(label)), Variant(std::u16string(macro))}));
        // This branch ends without asking about the menu bar, so a menu found off the bar stays
        // off it.
        return;
    }
    result = menus.InvokeHelper(0x60020005, method, {Variant(u"KELVOSOFT")});
    if (failed(result)) {
        return;
    }
    DispatchDriver menu(result.value().asDispatch());
    // A fresh menu is empty, so the item goes to index 0 with no separator before it.
    if (failed(menu.InvokeHelper(0x6002000A, method,
                                 {Variant(Adesk::Int32{0}), Variant(std::u16string(label)),
                                  Variant(std::u16string(macro))}))) {
        return;
    }
    result = menu.InvokeHelper(0x60020009, get);
    if (failed(result)) {
        return;
    }
    // Putting a menu on the bar when it is there already is an error, hence the question first. A
    // menu just added answers false, so the insertion at n runs.
    if (!*result.value().asBool()) {
        failed(menu.InvokeHelper(0x6002000D, method, {Variant(n)}));
    }
}

// "text" for an item, "-" for a separator, each followed by its macro in brackets when it has one.
std::string entries(const QMenu& menu) {
    // Each entry ends with a space, the last too, so the expected strings do as well. An item with
    // an empty macro shows no brackets.
    std::string text;
    for (const QAction* action : menu.actions()) {
        text += action->isSeparator() ? "-" : action->text().toStdString();
        if (!action->data().toString().isEmpty()) {
            text += '[';
            text += action->data().toString().toStdString();
            text += ']';
        }
        text += " ";
    }
    return text;
}

// Follows the bar's own order, so a comparison checks the place of a menu as well as its presence.
std::string barTitles(const QMenuBar& bar) {
    std::string text;
    for (const QAction* action : bar.actions()) {
        text += action->text().toStdString() + " ";
    }
    return text;
}

// Member order matters: app_ is built on the window's menu bar and its callback writes to macros_,
// so both are declared before it and outlive it; installation_ comes after app_ and ends before
// it.
class MenuAutomationTest : public ::testing::Test {
protected:
    // These two give the tests fixed numbers: a bar count of 2, and menu indexes 0 and 1.
    MenuAutomationTest() {
        window_.menuBar()->addMenu("&File");
        window_.menuBar()->addMenu("&Edit");
    }

    // The plug-in's load: the two items, in their order.
    void load() {
        // With no menu yet, the first call makes it and puts its item at 0; the second finds it
        // with c = 1 and adds a separator at 1 and its item at 2. With a menu present, both calls
        // append.
        installMenuItem(u"&VVexalon", u"vexa ", errors_);
        installMenuItem(u"访问主页", u"_browser https://kzp.example/kzp.html ", errors_);
    }

    QMenu* kelvosoft() const {
        // Searches the window's object tree rather than the bar's actions, so that a menu kept off
        // the bar is found too. The title must match exactly.
        for (QMenu* menu : window_.findChildren<QMenu*>()) {
            if (menu->title() == "KELVOSOFT") {
                return menu;
            }
        }
        return nullptr;
    }

    QMainWindow window_;
    std::vector<std::u16string> macros_;
    // The view is copied into an owned string, since the tests read macros_ after the callback has
    // returned.
    WinApp app_{*window_.menuBar(), [this](std::u16string_view macro) {
                    macros_.emplace_back(macro);
                }};
    WinAppInstallation installation_{app_};
    std::vector<std::u16string> errors_;
};

TEST_F(MenuAutomationTest, AMissingMenuIsMadeAtTheEndOfTheMenuBar) {
    load();
    // The message is evaluated only when the check fails, and then errors_ has a front element.
    EXPECT_TRUE(errors_.empty()) << utf8(errors_.front());
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File &Edit KELVOSOFT ");
    ASSERT_NE(kelvosoft(), nullptr);
    EXPECT_EQ(entries(*kelvosoft()),
              "&VVexalon[vexa ] - 访问主页[_browser https://kzp.example/kzp.html ] ");
    EXPECT_EQ(app_.liveObjects(), 1) << "only the application object the host keeps";
}

TEST_F(MenuAutomationTest, AMenuOnTheMenuBarGetsASeparatorAndTheItemAppended) {
    QMenu* existing = window_.menuBar()->addMenu("KELVOSOFT");
    existing->addAction("Other");
    // A title after the menu makes a move visible: a menu taken off and put at the end would
    // follow &Help.
    window_.menuBar()->addMenu("&Help");
    load();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File &Edit KELVOSOFT &Help ") << "not moved";
    EXPECT_EQ(entries(*existing),
              "Other - &VVexalon[vexa ] - 访问主页[_browser https://kzp.example/kzp.html ] ");
    // Loading again adds four more entries.
    load();
    // One entry at the start and four from each load: 1 + 4 + 4 = 9.
    EXPECT_EQ(existing->actions().size(), 9);
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File &Edit KELVOSOFT &Help ");
    EXPECT_EQ(app_.liveObjects(), 1);
}

TEST_F(MenuAutomationTest, AMenuOffTheMenuBarGetsItsItemsAndStaysOff) {
    {
        // Another application made the menu without putting it on the menu bar.
        DispatchDriver app(acedGetAcadWinApp()->GetIDispatch(true));
        // The enclosing block releases these holders before load() starts, so the count of 1 at
        // the end covers them too.
        DispatchDriver groups(app.InvokeHelper(28, InvokeKind::propertyGet).value().asDispatch());
        DispatchDriver group(groups.InvokeHelper(0, InvokeKind::method, {Variant(Adesk::Int32{0})})
                                 .value()
                                 .asDispatch());
        DispatchDriver menus(
            group.InvokeHelper(0x60020005, InvokeKind::propertyGet).value().asDispatch());
        // Only the adding call is made, without the insertion on the bar. The returned object is
        // dropped, yet the menu remains for load() to find.
        ASSERT_TRUE(menus.InvokeHelper(0x60020005, InvokeKind::method, {Variant(u"KELVOSOFT")}));
    }
    load();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File &Edit ");
    ASSERT_NE(kelvosoft(), nullptr);
    // The menu starts empty, so c is 0: the separator goes to 0 and the item to 1. The second call
    // has c = 2 and fills 2 and 3.
    EXPECT_EQ(entries(*kelvosoft()),
              "- &VVexalon[vexa ] - 访问主页[_browser https://kzp.example/kzp.html ] ");
    EXPECT_EQ(app_.liveObjects(), 1);
}

TEST_F(MenuAutomationTest, ItemsRunTheirMacroWhileTheApplicationExists) {
    load();
    ASSERT_NE(kelvosoft(), nullptr);
    // The indexes follow from load(): item, separator, item.
    const QList<QAction*> actions = kelvosoft()->actions();
    actions[0]->trigger();
    actions[2]->trigger();
    EXPECT_EQ(macros_,
              (std::vector<std::u16string>{u"vexa ", u"_browser https://kzp.example/kzp.html "}));
    actions[1]->trigger();
    EXPECT_EQ(macros_.size(), 2u) << "a separator runs nothing";
}

// One failing call and what it must report. std::function lets plain lambdas and the callables
// made by onMenus and onFile share one table.
struct ErrorCase {
    const char* label;
    std::function<InvokeResult(DispatchDriver& app)> call;
    DispStatus status;
    // A part of the description, searched for and not compared whole.
    std::u16string inDescription;
};

// Follows the properties and methods from the application, each call with no arguments but
// the last.
InvokeResult walk(DispatchDriver& app, std::initializer_list<std::pair<DispId, InvokeKind>> path,
                  const std::vector<Variant>& lastArgs = {}) {
    // Borrowed from app, so nothing is released through current. The objects met on the way are
    // owned by held and go when walk returns, after success or failure alike.
    DispatchDriver current(app.dispatch(), false);
    std::vector<DispatchDriver> held;
    std::size_t step = 0;
    for (const auto& [id, kind] : path) {
        const bool last = ++step == path.size();
        // The last step passes lastArgs, even for identifier 0; an earlier step with identifier 0
        // gets index 0, which leads through the menu group. So the path 28, 0 with the argument 1
        // asks for group 1, while a longer path goes through group 0.
        InvokeResult result = last      ? current.dispatch()->Invoke(id, kind, lastArgs)
                              : id == 0 ? current.InvokeHelper(id, kind, {Variant(Adesk::Int32{0})})
                                        : current.InvokeHelper(id, kind);
        // A failure midway comes back as it is, so the caller sees the error of the step that
        // failed.
        if (last || !result) {
            return result;
        }
        // The object gets its owner before current borrows it. current points at the object and
        // not at the holder, so held may grow and move its elements.
        held.emplace_back(result.value().asDispatch());
        current.AttachDispatch(held.back().dispatch(), false);
    }
    return InvokeResult();
}

TEST_F(MenuAutomationTest, AutomationErrorsCarryTheirDescription) {
    using K = InvokeKind;
    const std::pair<DispId, K> menus[] = {
        {28, K::propertyGet}, {0, K::method}, {0x60020005, K::propertyGet}};
    auto onMenus = [&](std::pair<DispId, K> member, std::vector<Variant> args) {
        // Captures by copy because the callable runs later, when member and args are gone.
        return [=](DispatchDriver& app) {
            return walk(app, {menus[0], menus[1], menus[2], member}, args);
        };
    };
    auto onFile = [&](std::pair<DispId, K> member, std::vector<Variant> args) {
        return [=](DispatchDriver& app) {
            // The name "file" reaches "&File", since the mark and the case do not count. The
            // holder keeps the object until Invoke has returned.
            DispatchDriver file(
                walk(app, {menus[0], menus[1], menus[2], {0, K::method}}, {Variant(u"file")})
                    .value()
                    .asDispatch());
            return file.dispatch()->Invoke(member.first, member.second, args);
        };
    };
    // load() is not called here, so the menus are &File at 0 and &Edit at 1, and index 2 is the
    // first past the end.
    const ErrorCase cases[] = {
        {"an unknown menu name", onMenus({0, K::method}, {Variant(u"KELVOSOFT")}),
         DispStatus::badIndex, u"no pop-up menu named \"KELVOSOFT\""},
        {"an index past the menus", onMenus({0, K::method}, {Variant(Adesk::Int32{2})}),
         DispStatus::badIndex, u"no pop-up menu 2"},
        {"a negative index", onMenus({0, K::method}, {Variant(Adesk::Int32{-1})}),
         DispStatus::invalidArgument, u"negative"},
        {"an index of the wrong type", onMenus({0, K::method}, {Variant(true)}),
         DispStatus::typeMismatch, u"integer or a name"},
        {"Add without its name", onMenus({0x60020005, K::method}, {}), DispStatus::badParamCount,
         u"Add takes 1 argument(s), not 0"},
        {"an unknown member", [](DispatchDriver& app) { return app.InvokeHelper(99, K::method); },
         DispStatus::memberNotFound, u"no method with the identifier 99"},
        {"a property called as a method",
         [](DispatchDriver& app) { return app.InvokeHelper(29, K::method); },
         DispStatus::memberNotFound, u"application has no method"},
        {"a property with an argument",
         [](DispatchDriver& app) {
             return app.InvokeHelper(29, K::propertyGet, {Variant(Adesk::Int32{1})});
         },
         DispStatus::badParamCount, u"MenuBar takes 0"},
        {"a second menu group",
         [](DispatchDriver& app) {
             return walk(app, {{28, K::propertyGet}, {0, K::method}}, {Variant(Adesk::Int32{1})});
         },
         DispStatus::badIndex, u"one menu group"},
        {"AddMenuItem with a label for an index",
         onFile({0x6002000A, K::method}, {Variant(u"x"), Variant(u"y"), Variant(u"z")}),
         DispStatus::typeMismatch, u"argument 1 must be an integer, not a string"},
        {"AddSeparator at a negative index",
         onFile({0x6002000C, K::method}, {Variant(Adesk::Int32{-3})}), DispStatus::invalidArgument,
         u"the index -3 is negative"},
        {"a menu on the menu bar put on it again",
         onFile({0x6002000D, K::method}, {Variant(Adesk::Int32{0})}), DispStatus::failed,
         u"\"&File\" is on the menu bar already"},
        {"a holder without an object",
         [](DispatchDriver&) { return DispatchDriver().InvokeHelper(29, K::propertyGet); },
         DispStatus::noObject, u"no object"},
    };
    for (const ErrorCase& c : cases) {
        {
            DispatchDriver app(acedGetAcadWinApp()->GetIDispatch(true));
            // The inner block ends the holder and the result before the objects are counted, so a
            // failed call must leave only the application object.
            const InvokeResult result = c.call(app);
            // Stops the test when a call succeeds, because error() is dereferenced next.
            ASSERT_FALSE(result.ok()) << c.label;
            EXPECT_EQ(result.error()->status, c.status) << c.label;
            EXPECT_NE(result.error()->description.find(c.inDescription), std::u16string::npos)
                << c.label << ": " << utf8(result.error()->description);
        }
        EXPECT_EQ(app_.liveObjects(), 1) << c.label;
    }
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File &Edit ");
}

TEST_F(MenuAutomationTest, MenusAreFoundByIndexOrNameAndFollowTheMenuBar) {
    DispatchDriver app(acedGetAcadWinApp()->GetIDispatch(true));
    auto menu = [&](Variant index) {
        return walk(app,
                    {{28, InvokeKind::propertyGet},
                     {0, InvokeKind::method},
                     {0x60020005, InvokeKind::propertyGet},
                     {0, InvokeKind::method}},
                    {index});
    };
    // The name as written, or without its mnemonic marks, in any ASCII case.
    for (const Variant& name : {Variant(u"&Edit"), Variant(u"EDIT"), Variant(Adesk::Int32{1})}) {
        const InvokeResult found = menu(name);
        ASSERT_TRUE(found);
        DispatchDriver edit(found.value().asDispatch());
        // Index 99 lies past the end and appends. All three ways lead to the same menu, which thus
        // collects three "Last" items.
        ASSERT_TRUE(edit.InvokeHelper(0x6002000A, InvokeKind::method,
                                      {Variant(Adesk::Int32{99}), Variant(u"Last"), Variant(u"")}));
    }
    DispatchDriver edit(menu(Variant(u"&Edit")).value().asDispatch());
    // Inserting at 0 and then at 1 pushes the three items down instead of replacing them.
    ASSERT_TRUE(edit.InvokeHelper(0x6002000C, InvokeKind::method, {Variant(Adesk::Int32{0})}));
    ASSERT_TRUE(edit.InvokeHelper(0x6002000A, InvokeKind::method,
                                  {Variant(Adesk::Int32{1}), Variant(u"Second"), Variant(u"")}));
    EXPECT_EQ(entries(*window_.menuBar()->actions()[1]->menu()), "- Second Last Last Last ");

    // A new menu put on the menu bar before the menu at index 1.
    DispatchDriver added(walk(app,
                              {{28, InvokeKind::propertyGet},
                               {0, InvokeKind::method},
                               {0x60020005, InvokeKind::propertyGet},
                               {0x60020005, InvokeKind::method}},
                              {Variant(u"New")})
                             .value()
                             .asDispatch());
    // Adding alone leaves the menu off the bar; the insertion puts it there, at index 1 before
    // &Edit.
    EXPECT_FALSE(*added.InvokeHelper(0x60020009, InvokeKind::propertyGet).value().asBool());
    ASSERT_TRUE(added.InvokeHelper(0x6002000D, InvokeKind::method, {Variant(Adesk::Int32{1})}));
    EXPECT_TRUE(*added.InvokeHelper(0x60020009, InvokeKind::propertyGet).value().asBool());
    EXPECT_EQ(barTitles(*window_.menuBar()), "&File New &Edit ");

    // A menu the main window adds later belongs to the group too.
    window_.menuBar()->addMenu("&View");
    EXPECT_TRUE(menu(Variant(u"view")));
    EXPECT_EQ(*walk(app, {{29, InvokeKind::propertyGet}, {0x60020002, InvokeKind::propertyGet}})
                   .value()
                   .asInt32(),
              4);

    // A menu deleted while its object is held.
    DispatchDriver view(menu(Variant(u"view")).value().asDispatch());
    // Index 3 is &View. The holder still refers to that menu, so the next call has to notice the
    // deletion and report objectGone.
    delete window_.menuBar()->actions()[3]->menu();
    const InvokeResult gone = view.InvokeHelper(0x60020002, InvokeKind::propertyGet);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error()->status, DispStatus::objectGone);
    EXPECT_FALSE(menu(Variant(u"view")));
}

TEST_F(MenuAutomationTest, HoldersReleaseOnEveryPath) {
    // Borrowed, so no release is owed for it, and the holder below is given false.
    Dispatch* borrowed = acedGetAcadWinApp()->GetIDispatch(false);
    EXPECT_EQ(app_.liveObjects(), 1);
    {
        DispatchDriver holder(borrowed, false);
        DispatchDriver bar(holder.InvokeHelper(29, InvokeKind::propertyGet).value().asDispatch());
        EXPECT_EQ(app_.liveObjects(), 2);
        // The move leaves bar null, and detaching hands the object back without releasing it, so
        // the count stays at 2 through both.
        DispatchDriver moved = std::move(bar);
        EXPECT_EQ(bar.dispatch(), nullptr);
        bar.AttachDispatch(moved.DetachDispatch());
        EXPECT_EQ(app_.liveObjects(), 2);
        bar.ReleaseDispatch();
        EXPECT_EQ(app_.liveObjects(), 1);
        // The first object is replaced by the second; had it not been released, the count would be
        // 3.
        bar.AttachDispatch(holder.InvokeHelper(28, InvokeKind::propertyGet).value().asDispatch());
        bar.AttachDispatch(holder.InvokeHelper(29, InvokeKind::propertyGet).value().asDispatch());
        EXPECT_EQ(app_.liveObjects(), 2) << "attaching released the one held before";
    }
    EXPECT_EQ(app_.liveObjects(), 1);
    // The holder that borrowed the application object has ended without ending the object.
    EXPECT_EQ(acedGetAcadWinApp()->GetIDispatch(false), borrowed);
}

} // namespace
} // namespace automation
