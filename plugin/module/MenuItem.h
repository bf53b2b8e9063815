// InstallMenuItem: one item of the maker's pop-up menu "KELVOSOFT" on the host's menu bar,
// installed through the host's automation objects, called late-bound by dispatch identifier.
#pragma once

#include <string>
#include <string_view>

// Appends a separator and the item (label, macro) to the menu "KELVOSOFT" of the first menu
// group when the menu exists, without moving it on or off the menu bar; otherwise adds the menu
// with the item as its first entry and puts it at the end of the menu bar. An automation error
// ends the installation at once and is shown in an error box with its own description (the
// error of the lookup of the menu, which means that it does not exist, excepted); every object
// obtained is released on every path. Nothing happens in a host without an application object.
void InstallMenuItem(std::u16string_view label, std::u16string_view macro);

// The second item's macro: the browser command with the maker's home page and a blank. Blanks,
// ';' and control characters of the address are percent-encoded, so that the macro is always
// the one command with its one answer.
std::u16string HomePageMacro();
