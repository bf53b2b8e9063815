// The automation objects of the menus, backed by the main window's menu bar: the application,
// its menu bar and menu groups, a group's pop-up menus, a pop-up menu and its items.
#pragma once

#include "host/gui/automation/Dispatch.h"
#include "host/gui/automation/MenuState.h"

#include <memory>

namespace automation {

// The members (DispIds.h), by object:
//
//   application    MenuBar (property) -> menu bar; MenuGroups (property) -> menu groups
//   menu bar       Count (property) -> the number of menus on the bar
//   menu groups    Item(index or name) -> the group: index 0 or the name "ACAD" (the host
//                  has one group); Count (property) -> 1
//   menu group     Menus (property) -> its pop-up menus
//   pop-up menus   Item(index or name) -> a pop-up menu: index from 0 in the group's order, or
//                  its name without regard to ASCII case, with or without its '&' marks;
//                  Add(name) -> a new menu of that name, not on the menu bar; Count
//   pop-up menu    Count -> its entries, separators included; AddSeparator(index) and
//                  AddMenuItem(index, label, macro) -> the new entry, inserted before the
//                  entry at index (at the end for an index of Count or more); OnMenuBar
//                  (property) -> whether it is on the menu bar; InsertInMenuBar(index) puts
//                  it on the menu bar before the menu at index (at the end for Count or more)
//   menu item      no members
//
// Indexes are 32-bit integers, names and texts strings. An unknown member or kind answers
// memberNotFound, a wrong argument count badParamCount, a wrong type typeMismatch, a negative
// index invalidArgument, an index or name that names nothing badIndex, a menu (or menu bar)
// destroyed meanwhile objectGone, a menu put on the menu bar twice failed; each with its
// description. A menu item runs its macro through the state's runMacro when it is triggered.
DispatchRef makeApplicationObject(std::shared_ptr<MenuState> state);

} // namespace automation
