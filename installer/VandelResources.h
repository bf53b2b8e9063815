// The program's resources: the main dialog 102, the about box 100, the string 101 and the icon
// 128, with their identifiers; the local product page and the icon's pictures are Qt resources.
#pragma once

#include "installer/DialogTemplate.h"

#include <string_view>

namespace installer {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_VANDEL_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;

inline constexpr int IDOK = 1;
inline constexpr int IDC_VERSIONS = 1000;
inline constexpr int IDC_UNINSTALL = 1001;
inline constexpr int IDC_INSTALL = 1002;
inline constexpr int IDC_PAGE = 1004;

// The caption of every message box of the program.
inline constexpr std::u16string_view kMessageCaption = u"CAD安装设置";

const DialogTemplate& vandelDialog();
const DialogTemplate& aboutDialog();

// String 101, the menu entry that opens the about box.
std::u16string_view aboutMenuEntry();

// The Qt resource paths of the local product page (UTF-8 with byte-order mark) and of icon 128
// at 16, 32 and 48 pixels.
inline constexpr char kLocalPage[] = ":/kzp.html";
inline constexpr const char* kIconFiles[] = {":/vandel-16.png", ":/vandel-32.png",
                                             ":/vandel-48.png"};

} // namespace installer
