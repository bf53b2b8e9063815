// The geometry of a dialog resource in pixels: the form gives every place and size in dialog
// units of its font, converted here with the base units that font has on this system.
#pragma once

#include "platform/dialogs/DialogUnits.h"

class QFont;
class QWidget;

// The dialog font of the resources, "Tahoma" 8, stands for whatever face the system shows
// under that name; where no Tahoma is installed the name falls back to a face with the same
// base units (6 x 13 pixels at 96 dots per inch) and to the Chinese faces behind it. Safe to
// call more than once; needs the application object.
void EnsureDialogFont();

// The base units of font as the dialog manager measures them: the average width of the
// letters A-Z a-z and the font's height.
platform::dialogs::DialogBaseUnits DialogFontBaseUnits(const QFont& font);

// Converts a dialog made from its form, whose own size and whose controls' geometries still
// hold dialog units, to pixels with the base units of the dialog's font. Only the dialog's
// direct children are controls. A combo box's height in the resource is the height of its
// opened list: the closed box keeps the height its style gives it. A check box or radio button
// whose text the style's wider box would cut grows to the right into free space.
void ApplyDialogUnits(QWidget& dialog);
