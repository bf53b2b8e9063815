// Text layout: alignment modes, width factor, oblique, mirroring, MTEXT lines and wrapping.
#include "host/core/db/TextLayout.h"

#include "host/core/db/Database.h"
#include "host/core/db/MText.h"
#include "host/core/db/Text.h"
#include "host/core/db/TextContent.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/ge/Ocs.h"

#include <algorithm>
#include <cmath>

namespace db {
namespace {

// Works out where the characters of a text lie, in font units, together with one matrix that
// carries font units into the world. Single-line text builds that matrix from a chain of plane
// maps; MTEXT first wraps its lines, then gives each its own origin and sets up a frame from its
// direction and normal. Widths and heights come from the measurer passed in, so the same measurer
// must serve layout and extents for the two to agree. Text with nothing to show yields a layout
// without lines, and inkExtents then returns an empty box.
double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// A map of the plane: (x, y) to (a x + c y + e, b x + d y + f).
struct Affine {
    // (a, b) is where the unit x vector goes, (c, d) the unit y vector and (e, f) the origin; the
    // defaults are the identity.
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;

    // This map, then next.
    Affine then(const Affine& n) const {
        // Order matters: a shift by (1, 0) and then a scaling by 2 sends the origin to (2, 0), the
        // other way round to (1, 0).
        return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
                n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
    }
    static Affine translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
    static Affine scaling(double x, double y) { return {x, 0.0, 0.0, y, 0.0, 0.0}; }
    static Affine rotation(double angle) {
        const double cs = std::cos(angle);
        const double sn = std::sin(angle);
        return {cs, sn, -sn, cs, 0.0, 0.0};
    }
    // Font units to text units: scaled (x by the width factor too), slanted by the oblique
    // angle (the tops of the letters lean right).
    static Affine lettering(double unitsPerFontUnit, double widthFactor, double oblique) {
        const double k = unitsPerFontUnit;
        // The slant term leaves out the width factor, so narrowing the letters does not change how
        // far their tops shift.
        return {k * widthFactor, 0.0, k * std::tan(oblique), k, 0.0, 0.0};
    }
};

// The map of a plane's coordinates given in plane coordinates, as a map into the world.
AcGeMatrix3d inPlane(const Affine& m, const ge::OcsPlane& plane) {
    AcGeMatrix3d world;
    world.setCoordSystem(plane.toWorld(AcGePoint2d(m.e, m.f)),
                         plane.xAxis() * m.a + plane.yAxis() * m.b,
                         plane.xAxis() * m.c + plane.yAxis() * m.d, plane.normal());
    return world;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
           c == u'\u00A0' || c == u'\u3000';
}

std::u16string trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::u16string(text);
}

// Breaks line into lines no wider than width (font units): at the last blank that fits, else
// before the character that does not fit. A word wider than the width stands alone.
std::vector<std::u16string> wrap(const std::u16string& line, double width,
                                 const TextMeasurer& measurer, const TextFace& face) {
    std::vector<std::u16string> out;
    // A width of 0 means no wrapping; layoutMText passes it for a text without a width.
    if (width <= 0.0 || measurer.advance(face, line) <= width) {
        out.push_back(line);
        return out;
    }
    std::u16string rest = line;
    while (!rest.empty()) {
        std::size_t fits = 0;
        // Each prefix is measured as a whole rather than by adding up single characters.
        while (fits < rest.size() &&
               measurer.advance(face, std::u16string_view(rest).substr(0, fits + 1)) <= width) {
            ++fits;
        }
        if (fits >= rest.size()) {
            out.push_back(rest);
            break;
        }
        // The search includes the character that did not fit, so a space right after the fitting
        // part counts: "ab cd" with room for two characters gives "ab" and "cd".
        std::size_t cut = rest.rfind(u' ', fits);
        // A space at position 0 is no use as a break, as it would give an empty line. Taking at
        // least one character keeps the loop moving when even the first is too wide.
        if (cut == std::u16string::npos || cut == 0) {
            cut = std::max<std::size_t>(fits, 1);
        }
        out.push_back(rest.substr(0, cut));
        // Trimming removes the blank at the break, so the next line does not start with it; if
        // only blanks remain, the loop ends without an extra line.
        rest = trimmed(std::u16string_view(rest).substr(cut));
    }
    return out;
}

double capHeightOf(const TextMeasurer& measurer, const TextFace& face) {
    // Both layouts divide by this value, so it must never be zero or negative.
    return positiveOr(measurer.capHeight(face), 1.0);
}

} // namespace

TextStyleData textStyleData(const AcDbTextStyleTableRecord& record) {
    TextStyleData style;
    int charset = 0;
    int pitchAndFamily = 0;
    record.font(style.face.typeface, style.face.bold, style.face.italic, charset, pitchAndFamily);
    style.face.fileName = record.fileName();
    style.face.bigFontFileName = record.bigFontFileName();
    style.fixedHeight = record.textSize();
    style.widthFactor = record.xScale() > 0.0 ? record.xScale() : 1.0;
    style.oblique = record.obliquingAngle();
    return style;
}

TextStyleData textStyleData(AcDbObjectId id) {
    const auto* record = AcDbTextStyleTableRecord::cast(AcDbDatabase::peek(id));
    return record != nullptr ? textStyleData(*record) : TextStyleData{};
}

TextLayout layoutText(const AcDbText& text, const TextStyleData& style,
                      const TextMeasurer& measurer) {
    TextLayout layout;
    layout.face = style.face;
    const std::u16string shown = singleLineText(text.textString());
    if (shown.empty()) {
        return layout;
    }
    const double cap = capHeightOf(measurer, style.face);
    const double advance = measurer.advance(style.face, shown);
    // The text's own height comes first, then the style's, then 2.5. A height of 0, the default of
    // a new text, therefore falls through to the style.
    double height = positiveOr(text.height(), positiveOr(style.fixedHeight, 2.5));
    // The style's width factor is only a fallback and is not multiplied in, whereas the two
    // oblique angles are added further down.
    double widthFactor = positiveOr(text.widthFactor(), style.widthFactor);
    double angle = text.rotation();
    const AcGePoint3d position = text.ocsPosition();
    const AcGePoint3d alignment = text.ocsAlignmentPoint();
    AcGePoint2d anchor(position.x, position.y);
    // Where the anchor lies in the text, font units.
    double dx = 0.0;
    double dy = 0.0;

    const AcDb::TextHorzMode horizontal = text.horizontalMode();
    const double run = std::hypot(alignment.x - position.x, alignment.y - position.y);
    const bool alongBaseline = horizontal == AcDb::kTextAlign || horizontal == AcDb::kTextFit;
    // Coinciding points or a zero advance would mean dividing by zero or scaling to nothing. Such
    // an aligned or fitted text skips both branches and stands at its position with its own
    // rotation.
    if (alongBaseline && run > 0.0 && advance > 0.0) {
        // With advance 10, cap height 1, height 2 and width factor 1 the natural length is 20.
        // Over a run of 30, align raises the height to 3, while fit keeps it and raises the width
        // factor to 1.5.
        const double natural = advance * height / cap * widthFactor;
        if (horizontal == AcDb::kTextAlign) {
            height *= run / natural;
        } else {
            widthFactor *= run / natural;
        }
        angle = std::atan2(alignment.y - position.y, alignment.x - position.x);
    } else if (!text.isDefaultAlignment() && !alongBaseline) {
        anchor = AcGePoint2d(alignment.x, alignment.y);
        switch (horizontal) {
        case AcDb::kTextCenter:
        case AcDb::kTextMid:
            dx = advance / 2.0;
            break;
        case AcDb::kTextRight:
            dx = advance;
            break;
        default:
            break;
        }
        // Mid is centred vertically whatever the vertical mode says.
        switch (horizontal == AcDb::kTextMid ? AcDb::kTextVertMid : text.verticalMode()) {
        case AcDb::kTextBottom:
            dy = -measurer.descent(style.face);
            break;
        case AcDb::kTextVertMid:
            dy = cap / 2.0;
            break;
        case AcDb::kTextTop:
            dy = cap;
            break;
        default:
            break;
        }
    }
    const int flags = text.generationFlags();
    const Affine toPlane =
        Affine::translation(-dx, -dy)
            .then(Affine::lettering(height / cap, widthFactor, style.oblique + text.oblique()))
            .then(Affine::scaling((flags & AcDbText::kBackward) != 0 ? -1.0 : 1.0,
                                  (flags & AcDbText::kUpsideDown) != 0 ? -1.0 : 1.0))
            .then(Affine::rotation(angle))
            .then(Affine::translation(anchor.x, anchor.y));
    // The elevation is taken from the position even when the alignment point is the anchor.
    layout.fontToWorld = inPlane(toPlane, ge::OcsPlane(text.normal(), position.z));
    layout.lines.push_back({shown, AcGePoint2d(0.0, 0.0)});
    layout.height = height;
    return layout;
}

TextLayout layoutMText(const AcDbMText& text, const TextStyleData& style,
                       const TextMeasurer& measurer) {
    TextLayout layout;
    layout.face = style.face;
    const double cap = capHeightOf(measurer, style.face);
    const double height = positiveOr(text.textHeight(), positiveOr(style.fixedHeight, 2.5));
    const double unitsPerFontUnit = height / cap;
    // Converted to font units to compare with the measurer's advances: width 50 at height 2.5 and
    // cap height 0.5 becomes 10.
    const double width = text.width() > 0.0 ? text.width() / unitsPerFontUnit : 0.0;
    std::vector<std::u16string> lines;
    for (const std::u16string& line : mtextLines(text.contents())) {
        for (std::u16string& part : wrap(line, width, measurer, style.face)) {
            lines.push_back(std::move(part));
        }
    }
    // Trailing empty lines would enlarge the block and shift middle and bottom attachments; empty
    // lines further up are kept.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.empty()) {
        return layout;
    }
    const double pitch = cap * 5.0 / 3.0 * positiveOr(text.lineSpacingFactor(), 1.0);
    // Measured from the top of the first line's capitals to the last baseline. Three lines of cap
    // height 3 at factor 1 have a pitch of 5 and a block of 13.
    const double block = cap + pitch * static_cast<double>(lines.size() - 1);
    const int attachment = static_cast<int>(text.attachment());
    // Attachments count from 1 along each row: 6 gives column 2 and row 1, right and middle.
    const int column = (attachment - 1) % 3; // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;    // 0 top, 1 middle, 2 bottom
    // The top of the block above the location, font units.
    const double top = row == 0 ? 0.0 : (row == 1 ? block / 2.0 : block);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Must be read before the line is moved into the layout below.
        const double advance = measurer.advance(style.face, lines[i]);
        const double x = column == 0 ? 0.0 : (column == 1 ? -advance / 2.0 : -advance);
        // With that block of 13 attached at the bottom, the baselines lie at 10, 5 and 0, so the
        // last one runs through the location.
        const double y = top - cap - pitch * static_cast<double>(i);
        layout.lines.push_back({std::move(lines[i]), AcGePoint2d(x, y)});
    }
    // The text's own frame: x along its direction, y across it in the plane of its normal.
    const AcGeVector3d normal = text.normal().normal();
    AcGeVector3d xAxis = text.direction();
    // Removes the part of the direction along the normal. A direction parallel to the normal
    // leaves nothing, and the plane's own x axis stands in, as a zero vector cannot be normalised.
    xAxis = xAxis - normal * xAxis.dotProduct(normal);
    if (xAxis.lengthSqrd() == 0.0) {
        xAxis = ge::OcsPlane(normal).xAxis();
    }
    xAxis = xAxis.normal();
    const AcGeVector3d yAxis = normal.crossProduct(xAxis);
    // The width factor is fixed at 1 here, matching the wrapping width above, which takes no
    // account of the style's factor either.
    const Affine lettering = Affine::lettering(unitsPerFontUnit, 1.0, style.oblique);
    AcGeMatrix3d frame;
    frame.setCoordSystem(text.location(), xAxis * lettering.a + yAxis * lettering.b,
                         xAxis * lettering.c + yAxis * lettering.d, normal);
    layout.fontToWorld = frame;
    layout.height = height;
    return layout;
}

ge::Box3d inkExtents(const TextLayout& layout, const TextMeasurer& measurer) {
    ge::Box3d box;
    for (const TextLine& line : layout.lines) {
        const ge::Box2d ink = measurer.inkBox(layout.face, line.text);
        if (ink.isEmpty()) {
            continue;
        }
        // All four corners are needed, because the map may turn or slant the box. Under a turn of
        // 45 degrees the corners (0, 0) and (1, 1) alone would give a box of no width.
        for (const double x : {ink.min.x, ink.max.x}) {
            for (const double y : {ink.min.y, ink.max.y}) {
                box.add(layout.fontToWorld.apply(
                    AcGePoint3d(line.origin.x + x, line.origin.y + y, 0.0)));
            }
        }
    }
    return box;
}

} // namespace db
