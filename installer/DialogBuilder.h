// Building a dialog from its template on Qt Widgets: the font, the base units measured from it,
// and the controls at the pixel rectangles that the template's dialog units give.
#pragma once

#include "installer/DialogTemplate.h"
#include "platform/dialogs/DialogUnits.h"

#include <QFont>
#include <QRect>

class QDialog;
class QWidget;

namespace installer {

// The dynamic property that holds a control's identifier (an int), as the host's dialogs keep it.
inline constexpr char kControlIdProperty[] = "controlId";

// The template's font: its face, else the serif Chinese face that stands in for 宋体 here, at
// its size in points.
QFont dialogFont(const DialogTemplate& dialog);

// The font's base units as the dialog manager measures them: the width of the 52 letters A-Z
// a-z and the font's height (ascent + descent).
platform::dialogs::DialogBaseUnits baseUnits(const QFont& font);

QRect pixelRect(const ControlTemplate& control, const platform::dialogs::DialogBaseUnits& units);

// Gives `dialog` the template's caption, font and fixed client size, and makes its controls in
// the template's order, so that the tab order and the stacking follow it (a later control lies
// above an earlier one: the frame of a group box under the controls inside it). Each control
// carries its identifier; a browser area is a CHtmlCtrl. A combo box is as high as its edit
// field, and its list takes the rest of its rectangle.
void buildDialog(QDialog& dialog, const DialogTemplate& resource);

// The control of the dialog with that identifier, if there is one.
QWidget* findControl(const QWidget& dialog, int id);

} // namespace installer
