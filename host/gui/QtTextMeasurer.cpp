// Text metrics from Qt's fonts.
#include "host/gui/QtTextMeasurer.h"

#include "host/gui/TextFonts.h"

#include <QPainterPath>
#include <QString>
#include <algorithm>

namespace gui {
namespace {

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

QtTextMeasurer::Face& QtTextMeasurer::faceOf(const db::TextFace& face) const {
    for (const auto& [known, made] : faces_) {
        if (known == face) {
            return *made;
        }
    }
    const QFont font = textFont(face.typeface, face.fileName, face.bigFontFileName, face.bold,
                                face.italic, kReferencePixels);
    const QFontMetricsF metrics(font);
    // A text's height is the height of its capitals; a face without capitals (a Chinese one
    // asked for Latin metrics) still gives its ascent.
    const double cap = metrics.capHeight() > 0.0 ? metrics.capHeight() : metrics.ascent() * 0.75;
    faces_.emplace_back(face, std::make_unique<Face>(Face{font, metrics, cap, {}}));
    return *faces_.back().second;
}

QFont QtTextMeasurer::font(const db::TextFace& face) const {
    const std::lock_guard lock(mutex_);
    return faceOf(face).font;
}

double QtTextMeasurer::capHeight(const db::TextFace& face) const {
    const std::lock_guard lock(mutex_);
    return faceOf(face).capHeight;
}

double QtTextMeasurer::descent(const db::TextFace& face) const {
    const std::lock_guard lock(mutex_);
    return faceOf(face).metrics.descent();
}

double QtTextMeasurer::advance(const db::TextFace& face, std::u16string_view text) const {
    const std::lock_guard lock(mutex_);
    return faceOf(face).metrics.horizontalAdvance(qs(text));
}

QRectF QtTextMeasurer::glyphBox(Face& face, char32_t c) const {
    if (const auto known = face.glyphs.find(c); known != face.glyphs.end()) {
        return known->second;
    }
    QPainterPath outline;
    outline.addText(QPointF(0.0, 0.0), face.font, QString::fromUcs4(&c, 1));
    return face.glyphs.emplace(c, outline.boundingRect()).first->second;
}

ge::Box2d QtTextMeasurer::inkBox(const db::TextFace& which, std::u16string_view text) const {
    const std::lock_guard lock(mutex_);
    Face& face = faceOf(which);
    const QString shown = qs(text);
    // The outlines as the painter fills them (the metrics' tight box is rounded to whole font
    // pixels, and runs wider for the fallback faces): each glyph's outline box, kept per face,
    // the first one where the text before it ends, the last one where the whole text's advance
    // (kerning included) puts it.
    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    bool any = false;
    qsizetype lastEnd = 0;
    char32_t last = 0;
    for (qsizetype i = 0; i < shown.size();) {
        char32_t c = shown[i].unicode();
        qsizetype units = 1;
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(shown[i], shown[i + 1]);
            units = 2;
        }
        const QRectF box = glyphBox(face, c);
        if (!box.isEmpty()) {
            if (!any) {
                left = face.metrics.horizontalAdvance(shown.left(i)) + box.left();
                top = box.top();
                bottom = box.bottom();
            }
            any = true;
            top = std::min(top, box.top());
            bottom = std::max(bottom, box.bottom());
            lastEnd = i + units;
            last = c;
        }
        i += units;
    }
    if (!any) {
        return {};
    }
    const double right = face.metrics.horizontalAdvance(shown.left(lastEnd)) -
                         face.metrics.horizontalAdvance(QString::fromUcs4(&last, 1)) +
                         glyphBox(face, last).right();
    // Qt's y runs down from the baseline.
    return {{left, -bottom}, {right, -top}};
}

} // namespace gui
