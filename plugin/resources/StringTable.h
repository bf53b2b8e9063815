// The plug-in's string table: the texts of its windows and menus that no dialog resource holds.
#pragma once

#include <string_view>

// The palette set, its one palette and the host dialog's two tabs (two blanks before, one
// between and two after the characters).
inline constexpr std::u16string_view kPaletteSetTitle = u"Vexalon";
inline constexpr std::u16string_view kPaletteName = u"数据";
inline constexpr std::u16string_view kDataTabTitle = u"  数 据  ";
inline constexpr std::u16string_view kDrawTabTitle = u"  成 图  ";

// The maker's pop-up menu on the menu bar and the plug-in's two items in it.
inline constexpr std::u16string_view kMakerMenuName = u"KELVOSOFT";
inline constexpr std::u16string_view kPaletteMenuLabel = u"&VVexalon";
inline constexpr std::u16string_view kHomePageMenuLabel = u"访问主页";
// The first item's macro: the command's local name and a blank, which ends it like Enter.
inline constexpr std::u16string_view kPaletteMenuMacro = u"vexa ";
// The second item's macro is this command, the home page address and a blank.
inline constexpr std::u16string_view kBrowserMacroCommand = u"_browser ";

// Dialog data exchange: the text of a number box that does not read as a number.
inline constexpr std::u16string_view kNumberExpectedMessage = u"请输入一个数字。";
inline constexpr std::u16string_view kMessageCaption = u"Vexalon";
