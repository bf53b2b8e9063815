// automation::MenuState: what the menu objects share: the main window's menu bar, the pop-up
// menus of the host's one menu group, how an item runs its macro, and the live objects.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <string_view>
#include <vector>

namespace automation {

// Runs a menu item's macro on the command line.
using MacroFunction = std::function<void(std::u16string_view macro)>;

// Held by every object and by the application (WinApp), so that an object a holder keeps
// longer than the application still finds it; the Qt objects are watched, not owned.
struct MenuState {
    QPointer<QMenuBar> menuBar;
    // The group's pop-up menus known so far, in their order.
    std::vector<QPointer<QMenu>> known;
    // Emptied when the application goes: items then run nothing.
    MacroFunction runMacro;
    int liveObjects = 0;

    // The menus on the menu bar, in its order (its other actions are not menus).
    std::vector<QMenu*> barMenus() const;
    // The group's menus: those known that still exist, in their order, followed by the bar's
    // menus not known before (a menu the main window added since), which become known.
    std::vector<QMenu*> groupMenus();
};

} // namespace automation
