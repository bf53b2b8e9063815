// Where texts stand on the screen: the map from a text's font pixels to screen pixels.
#pragma once

#include "host/gui/DrawingLooks.h"
#include "host/gui/ScreenTransform.h"

#include <QString>
#include <QTransform>
#include <vector>

class AcDbText;
class AcDbMText;

namespace gui {

// A text laid out in font pixels (x along the baseline, y down, baseline at y = 0, as QPainter
// draws text) and the map of that space to the screen.
struct PlacedLine {
    QString text;
    QPointF origin; // the line's baseline start, font pixels
};
struct PlacedText {
    std::vector<PlacedLine> lines;
    QTransform toScreen;
    // The capitals' height on the screen, pixels: what decides whether the text is legible.
    double screenHeight = 0.0;
};

// A single-line text: its height (the text's, else the style's fixed height), width factor and
// oblique angle, its rotation in the plane of its normal, and its alignment:
// - left on the baseline: from its position;
// - aligned and fit: along the baseline from its position to its alignment point; aligned
//   scales the height with the width, fit stretches the width only;
// - the others: at its alignment point, by the advance width (left, centre, right; middle is
//   centred) and the capitals' height (baseline, bottom = the descent below it, middle, top);
// - backward and upside-down mirror it about that point.
// Aligned or fit with coincident points is drawn left on the baseline. An empty text gives no
// lines.
PlacedText placeText(const AcDbText& text, const TextStyleLook& style,
                     const ScreenTransform& screen);

// An MTEXT: its lines (formatting removed, wrapped at its width when it has one: at a blank,
// or between any two characters of a line without blanks), one height times 5/3 times the
// line spacing factor apart, placed by the attachment point at its location, the first line's
// capitals at the top, along its direction in the plane of its normal.
PlacedText placeMText(const AcDbMText& text, const TextStyleLook& style,
                      const ScreenTransform& screen);

} // namespace gui
