// The window style bits, docking sides and dock bar identifiers that the palette classes take,
// with the values of the CAD program's platform.
#pragma once

#include "host/core/rx/Adesk.h"

// Window styles (CAdUiPaletteSet::Create, CAdUiPalette::Create). The host keeps them; a palette
// set always has a title bar and a close button, and WS_VISIBLE shows a palette's window.
inline constexpr Adesk::UInt32 WS_CHILD = 0x40000000;
inline constexpr Adesk::UInt32 WS_VISIBLE = 0x10000000;
inline constexpr Adesk::UInt32 WS_DLGFRAME = 0x00400000;

// The sides a control bar may dock on (CAdUiPaletteSet::EnableDocking).
inline constexpr Adesk::UInt32 CBRS_ALIGN_LEFT = 0x1000;
inline constexpr Adesk::UInt32 CBRS_ALIGN_TOP = 0x2000;
inline constexpr Adesk::UInt32 CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr Adesk::UInt32 CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr Adesk::UInt32 CBRS_ALIGN_ANY = 0xF000;

// The dock bars of the main frame, and floating (CAdUiPaletteSet::RestoreControlBar).
inline constexpr Adesk::UInt32 AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr Adesk::UInt32 AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr Adesk::UInt32 AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr Adesk::UInt32 AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr Adesk::UInt32 AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
