// The dispatch identifiers of the menu objects' members, as the CAD program's automation
// model numbers them (the plug-in calls them by these numbers).
#pragma once

#include "host/gui/automation/Dispatch.h"

namespace automation::dispid {

// Item: the default member of the collections (menu groups, pop-up menus); a method.
inline constexpr DispId kItem = 0;
// Application.
inline constexpr DispId kMenuGroups = 28; // property
inline constexpr DispId kMenuBar = 29;    // property
// Menu bar, menu groups, pop-up menus and pop-up menu: Count, a property.
inline constexpr DispId kCount = 0x60020002;
// Menu group: Menus, a property. Pop-up menus: Add, a method (the same number).
inline constexpr DispId kMenus = 0x60020005;
inline constexpr DispId kAdd = 0x60020005;
// Pop-up menu.
inline constexpr DispId kOnMenuBar = 0x60020009;       // property
inline constexpr DispId kAddMenuItem = 0x6002000A;     // method
inline constexpr DispId kAddSeparator = 0x6002000C;    // method
inline constexpr DispId kInsertInMenuBar = 0x6002000D; // method

} // namespace automation::dispid
