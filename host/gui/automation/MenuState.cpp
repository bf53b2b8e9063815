// The group's pop-up menus, followed on the menu bar.
#include "host/gui/automation/MenuState.h"

#include <algorithm>

namespace automation {

// Reads the bar's menus afresh and merges them into the remembered order, so a menu taken off the
// bar keeps its place in the group.
std::vector<QMenu*> MenuState::barMenus() const {
    std::vector<QMenu*> menus;
    if (menuBar) {
        for (QAction* action : menuBar->actions()) {
            if (QMenu* menu = action->menu()) {
                menus.push_back(menu);
            }
        }
    }
    return menus;
}

std::vector<QMenu*> MenuState::groupMenus() {
    // Cleared first, or destroyed menus would appear as null pointers in the result.
    std::erase_if(known, [](const QPointer<QMenu>& menu) { return menu.isNull(); });
    for (QMenu* menu : barMenus()) {
        if (std::find(known.begin(), known.end(), menu) == known.end()) {
            known.emplace_back(menu);
        }
    }
    return std::vector<QMenu*>(known.begin(), known.end());
}

} // namespace automation
