// gui::QtTextMeasurer: texts measured in Qt's fonts, the ones the painter draws them in.
#pragma once

#include "host/core/db/TextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gui {

// Font units are the pixels of the face's font at kReferencePixels (gui::textFont: the
// installed family for the style's face or font file, Chinese faces behind it); the capital
// height is the font's (a face without capitals gives three quarters of its ascent), the ink
// box that of the glyphs' outlines as Qt lays them out (kerning included; glyphs that combine
// or change with their neighbours, as in Arabic, are taken one by one). Safe to use from
// several threads: the fonts are made and used under a lock.
class QtTextMeasurer : public db::TextMeasurer {
public:
    static constexpr int kReferencePixels = 100;

    QtTextMeasurer();
    ~QtTextMeasurer() override;
    QtTextMeasurer(const QtTextMeasurer&) = delete;
    QtTextMeasurer& operator=(const QtTextMeasurer&) = delete;

    // The face's font at the reference size.
    QFont font(const db::TextFace& face) const;

    double capHeight(const db::TextFace& face) const override;
    double descent(const db::TextFace& face) const override;
    double advance(const db::TextFace& face, std::u16string_view text) const override;
    ge::Box2d inkBox(const db::TextFace& face, std::u16string_view text) const override;

private:
    struct Face {
        QFont font;
        QFontMetricsF metrics;
        double capHeight;
        std::unordered_map<char32_t, QRectF> glyphs; // outline boxes, font pixels, y down
    };

    // The face's font and metrics, made on first use; call holding mutex_.
    Face& faceOf(const db::TextFace& face) const;
    // The box of one character's outline in the face; call holding mutex_.
    QRectF glyphBox(Face& face, char32_t c) const;

    mutable std::mutex mutex_;
    mutable std::vector<std::pair<db::TextFace, std::unique_ptr<Face>>> faces_;
};

} // namespace gui
