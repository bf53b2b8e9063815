// Dialog units: the resource geometry of dialogs is given in units of the dialog font, a
// quarter of its average character width horizontally and an eighth of its height vertically,
// so that a dialog keeps its proportions under any font. This is the conversion to pixels; the
// toolkit side measures the font's base units.
#pragma once

namespace platform::dialogs {

// The dialog font's base units in pixels: cx is the average width of the 52 letters A-Z a-z
// (their total width / 26, plus 1, halved, as the dialog manager rounds it), cy the font's
// height (ascent + descent).
struct DialogBaseUnits {
    int cx = 0;
    int cy = 0;
};

// The base units of a font whose 52 letters A-Z a-z measure lettersWidth pixels together and
// whose height is height pixels.
DialogBaseUnits dialogBaseUnits(int lettersWidth, int height);

// Rounded to the nearest pixel, halves away from zero (as MulDiv rounds).
int horizontalPixels(int dialogUnits, const DialogBaseUnits& units);
int verticalPixels(int dialogUnits, const DialogBaseUnits& units);

// A rectangle of the resource (left, top, width, height in dialog units) in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PixelRect pixelRect(int left, int top, int width, int height, const DialogBaseUnits& units);

} // namespace platform::dialogs
