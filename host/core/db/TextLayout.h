// Where a text's lines stand: its alignment, width factor, oblique angle, mirroring and MTEXT
// lines laid out by a text measurer, for its extents and for the painters alike.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/db/TextMeasurer.h"
#include "host/core/ge/Box.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point2d.h"

#include <string>
#include <vector>

class AcDbDatabase;
class AcDbText;
class AcDbMText;
class AcDbTextStyleTableRecord;

namespace db {

// What a text takes from its style.
struct TextStyleData {
    TextFace face;
    double fixedHeight = 0.0; // the style's text height, 0 when texts give their own
    double widthFactor = 1.0;
    double oblique = 0.0; // radians
};

TextStyleData textStyleData(const AcDbTextStyleTableRecord& record);
// The data of the style record id names in its database, read without opening it (the extents
// of a text ask for it while the text is open); the defaults when there is no such record.
TextStyleData textStyleData(AcDbObjectId id);

// One line as shown: its characters and where its baseline starts, font units.
struct TextLine {
    std::u16string text;
    AcGePoint2d origin;
};

// A text laid out in font units (x along the baseline, y up; the first line's baseline at
// y = 0 for a TEXT) and the map of that space into the world.
struct TextLayout {
    TextFace face;
    std::vector<TextLine> lines;
    AcGeMatrix3d fontToWorld;
    // The capitals' height, drawing units (what decides whether a text is legible).
    double height = 0.0;
};

// A single-line text: its height (the text's, else the style's fixed height, else 2.5), width
// factor and oblique angle, its rotation in the plane of its normal, and its alignment:
// - left on the baseline: from its position;
// - aligned and fit: along the baseline from its position to its alignment point; aligned
//   scales the height with the width, fit stretches the width only;
// - the others: at its alignment point, by the advance width (left, centre, right; middle is
//   centred) and the capitals' height (baseline, bottom = the descent below it, middle, top);
// - backward and upside-down mirror it about that point.
// Aligned or fit with coincident points is laid out left on the baseline. An empty text gives
// no lines.
TextLayout layoutText(const AcDbText& text, const TextStyleData& style,
                      const TextMeasurer& measurer);

// An MTEXT: its lines (formatting removed, wrapped at its width when it has one: at a blank,
// or between any two characters of a line without blanks), one height times 5/3 times the
// line spacing factor apart, placed by the attachment point at its location, the first line's
// capitals at the top, along its direction in the plane of its normal.
TextLayout layoutMText(const AcDbMText& text, const TextStyleData& style,
                       const TextMeasurer& measurer);

// The world box of the ink of the laid-out lines; empty when none shows.
ge::Box3d inkExtents(const TextLayout& layout, const TextMeasurer& measurer);

} // namespace db
