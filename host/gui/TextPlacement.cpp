// Text layout: alignment modes, width factor, oblique, mirroring, MTEXT lines and wrapping.
#include "host/gui/TextPlacement.h"

#include "host/core/db/MText.h"
#include "host/core/db/Text.h"
#include "host/core/ge/Ocs.h"
#include "host/gui/TextContent.h"

#include <QFontMetricsF>
#include <cmath>

namespace gui {
namespace {

QString qs(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

double positiveOr(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

// Font pixels to text units: scale (x by the width factor), the oblique shear, y turned up.
QTransform fontToText(double unitsPerFontPixel, double widthFactor, double oblique) {
    const double k = unitsPerFontPixel;
    return QTransform(k * widthFactor, 0.0, -k * std::tan(oblique), -k, 0.0, 0.0);
}

// Text units (x along the baseline, y up) into a 2D frame: turned by angle, moved to origin.
QTransform textToFrame(double angle, const QPointF& origin) {
    QTransform turn;
    turn.rotateRadians(angle);
    return turn * QTransform::fromTranslate(origin.x(), origin.y());
}

// Breaks line into lines no wider than width (font pixels): at the last blank that fits, else
// before the character that does not fit. A word wider than the width stands alone.
std::vector<QString> wrap(const QString& line, double width, const QFontMetricsF& metrics) {
    std::vector<QString> out;
    if (width <= 0.0 || metrics.horizontalAdvance(line) <= width) {
        out.push_back(line);
        return out;
    }
    QString rest = line;
    while (!rest.isEmpty()) {
        qsizetype fits = 0;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) {
            ++fits;
        }
        if (fits >= rest.size()) {
            out.push_back(rest);
            break;
        }
        qsizetype cut = rest.lastIndexOf(u' ', fits);
        if (cut <= 0) {
            cut = std::max<qsizetype>(fits, 1);
        }
        out.push_back(rest.left(cut));
        rest = rest.mid(cut).trimmed();
    }
    return out;
}

} // namespace

PlacedText placeText(const AcDbText& text, const TextStyleLook& style,
                     const ScreenTransform& screen) {
    PlacedText placed;
    const QString shown = qs(singleLineText(text.textString()));
    if (shown.isEmpty()) {
        return placed;
    }
    const QFontMetricsF metrics(style.font);
    const double advance = metrics.horizontalAdvance(shown);
    double height = positiveOr(text.height(), positiveOr(style.fixedHeight, 2.5));
    double widthFactor = positiveOr(text.widthFactor(), style.widthFactor);
    double angle = text.rotation();
    const AcGePoint3d position = text.ocsPosition();
    const AcGePoint3d alignment = text.ocsAlignmentPoint();
    QPointF anchor(position.x, position.y);
    // Where the anchor lies in the text, in font pixels.
    double dx = 0.0;
    double dy = 0.0;

    const AcDb::TextHorzMode horizontal = text.horizontalMode();
    const double run = std::hypot(alignment.x - position.x, alignment.y - position.y);
    const bool alongBaseline = horizontal == AcDb::kTextAlign || horizontal == AcDb::kTextFit;
    if (alongBaseline && run > 0.0 && advance > 0.0) {
        const double natural = advance * height / style.capHeight * widthFactor;
        if (horizontal == AcDb::kTextAlign) {
            height *= run / natural;
        } else {
            widthFactor *= run / natural;
        }
        angle = std::atan2(alignment.y - position.y, alignment.x - position.x);
    } else if (!text.isDefaultAlignment() && !alongBaseline) {
        anchor = QPointF(alignment.x, alignment.y);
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
        switch (horizontal == AcDb::kTextMid ? AcDb::kTextVertMid : text.verticalMode()) {
        case AcDb::kTextBottom:
            dy = style.descent;
            break;
        case AcDb::kTextVertMid:
            dy = -style.capHeight / 2.0;
            break;
        case AcDb::kTextTop:
            dy = -style.capHeight;
            break;
        default:
            break;
        }
    }
    const double unitsPerFontPixel = height / style.capHeight;
    const int flags = text.generationFlags();
    const QTransform mirror = QTransform::fromScale((flags & AcDbText::kBackward) != 0 ? -1 : 1,
                                                    (flags & AcDbText::kUpsideDown) != 0 ? -1 : 1);
    const ge::OcsPlane plane(text.normal(), position.z);
    placed.toScreen = QTransform::fromTranslate(-dx, -dy) *
                      fontToText(unitsPerFontPixel, widthFactor, style.oblique + text.oblique()) *
                      mirror * textToFrame(angle, anchor) * screen.ofPlane(plane);
    placed.lines.push_back({shown, QPointF(0.0, 0.0)});
    placed.screenHeight = height * screen.pixelsPerUnit();
    return placed;
}

PlacedText placeMText(const AcDbMText& text, const TextStyleLook& style,
                      const ScreenTransform& screen) {
    PlacedText placed;
    const QFontMetricsF metrics(style.font);
    const double height = positiveOr(text.textHeight(), positiveOr(style.fixedHeight, 2.5));
    const double unitsPerFontPixel = height / style.capHeight;
    const double width = text.width() > 0.0 ? text.width() / unitsPerFontPixel : 0.0;
    std::vector<QString> lines;
    for (const std::u16string& line : mtextLines(text.contents())) {
        for (QString& part : wrap(qs(line), width, metrics)) {
            lines.push_back(std::move(part));
        }
    }
    while (!lines.empty() && lines.back().isEmpty()) {
        lines.pop_back();
    }
    if (lines.empty()) {
        return placed;
    }
    const double pitch = style.capHeight * 5.0 / 3.0 * positiveOr(text.lineSpacingFactor(), 1.0);
    const double blockHeight = style.capHeight + pitch * static_cast<double>(lines.size() - 1);
    const int attachment = static_cast<int>(text.attachment());
    const int column = (attachment - 1) % 3; // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;    // 0 top, 1 middle, 2 bottom
    const double top = row == 0 ? 0.0 : (row == 1 ? -blockHeight / 2.0 : -blockHeight);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double advance = metrics.horizontalAdvance(lines[i]);
        const double x = column == 0 ? 0.0 : (column == 1 ? -advance / 2.0 : -advance);
        placed.lines.push_back(
            {lines[i], QPointF(x, top + style.capHeight + pitch * static_cast<double>(i))});
    }
    // The text's own frame: x along its direction, y across it in the plane of its normal.
    AcGeVector3d xAxis = text.direction();
    const AcGeVector3d normal = text.normal();
    xAxis = xAxis - normal * xAxis.dotProduct(normal);
    if (xAxis.lengthSqrd() == 0.0) {
        xAxis = ge::OcsPlane(normal).xAxis();
    }
    xAxis = xAxis.normal();
    const AcGeVector3d yAxis = normal.normal().crossProduct(xAxis);
    const AcGePoint3d at = text.location();
    const QPointF o = screen.apply(at);
    const QPointF u = screen.apply(at + xAxis) - o;
    const QPointF v = screen.apply(at + yAxis) - o;
    placed.toScreen = fontToText(unitsPerFontPixel, 1.0, style.oblique) *
                      QTransform(u.x(), u.y(), v.x(), v.y(), o.x(), o.y());
    placed.screenHeight = height * screen.pixelsPerUnit();
    return placed;
}

} // namespace gui
