// gui::PalettePlacement: where a palette set stands, and its form as attributes of an XML
// element (the element "PS" of the placement file).
#pragma once

#include "host/gui/palette/DockSide.h"
#include "platform/xml/XmlDom.h"

#include <QRect>
#include <optional>

namespace gui {

struct PalettePlacement {
    DockSide side = DockSide::left;
    // The floating window's geometry in screen coordinates, also kept while docked (where the
    // set goes when it floats again); empty when unknown.
    QRect floating;
    // The docked width (left, right) or height (top, bottom) in pixels; 0 when unknown.
    int dockedSize = 0;
    bool visible = true;
    // The window's opacity in percent, [0, 100].
    int opacity = 100;

    friend bool operator==(const PalettePlacement&, const PalettePlacement&) = default;
};

// The attributes: Dock ("Left", "Top", "Right", "Bottom" or "Float"), Visible ("1" or "0"),
// Opacity, FloatX, FloatY, FloatWidth and FloatHeight (when the floating rectangle is known)
// and DockedSize (when known), as decimal integers. False when the element is null.
bool writePlacement(platform::xml::XmlElement& element, const PalettePlacement& placement);

// None when Dock is missing or unknown, a number is malformed or out of range (an opacity
// outside [0, 100]), the floating rectangle is given only in part or with a size that is not
// positive, or the set floats without a rectangle. Visible (shown), Opacity (100) and
// DockedSize are optional; unknown attributes are ignored.
std::optional<PalettePlacement> readPlacement(const platform::xml::XmlElement& element);

} // namespace gui
