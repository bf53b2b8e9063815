// The command "vexa" and the module-wide palette objects: the palette set and its palette, made
// by the command's first run and deleted when the plug-in unloads.
#pragma once

#include "plugin/palette/MyPalette.h"
#include "plugin/palette/MyPaletteSet.h"

// Null until the command first runs. The module owns the set (DeletePaletteSet); the set owns
// the palette.
extern CMyPaletteSet* g_pPaletteSet;
extern CMyPalette* g_pPalette;

// The first run fills the current document's record with the persisted settings, makes the
// palette set with its palette (and so the host dialog and both tabs), docks it on the main
// frame's left side, restores its saved placement, shows it opaque and gives the keyboard focus
// to the drawing. Later runs only show it again; they make and change nothing.
void ShowPaletteCommand();

// The reactor's palette hooks: the palette set hidden (when it exists), and the data tab, then
// the drawing tab reloaded from the current document (when the palette exists, shown or not).
void HidePaletteSet();
void ReloadPaletteTabs();

// Deletes the palette set, which saves its placement as its window goes; both pointers are null
// afterwards. Nothing when there is no set.
void DeletePaletteSet();
