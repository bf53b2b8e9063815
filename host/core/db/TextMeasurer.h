// db::TextMeasurer: the font metrics that texts are laid out by (their extents and their
// painting), installed by whoever has fonts; without one, an estimate.
#pragma once

#include "host/core/ge/Box.h"

#include <string>
#include <string_view>

namespace db {

// The face a text style shows its texts in, as its record names it: a TrueType face
// (typeface, with bold and italic), or else a font file (an SHX or TrueType file) with its big
// font for Asian characters.
struct TextFace {
    std::u16string typeface;
    std::u16string fileName;
    std::u16string bigFontFileName;
    bool bold = false;
    bool italic = false;

    bool operator==(const TextFace&) const = default;
};

// Measures text in a face, in font units (the measurer's own: only ratios count). x runs along
// the baseline, y up from it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The height of the face's capitals (what a text's height is) and how far it reaches
    // below the baseline, font units; the capital height is positive.
    virtual double capHeight(const TextFace& face) const = 0;
    virtual double descent(const TextFace& face) const = 0;
    // How far the text advances along the baseline.
    virtual double advance(const TextFace& face, std::u16string_view text) const = 0;
    // The box of the text's ink from its start on the baseline; empty for blanks only.
    virtual ge::Box2d inkBox(const TextFace& face, std::u16string_view text) const = 0;
};

// Without fonts: capitals 1 high and nothing below the baseline, every character one capital
// height wide, the ink filling the box from the baseline to the capitals' height.
class EstimatedTextMeasurer : public TextMeasurer {
public:
    double capHeight(const TextFace& face) const override;
    double descent(const TextFace& face) const override;
    double advance(const TextFace& face, std::u16string_view text) const override;
    ge::Box2d inkBox(const TextFace& face, std::u16string_view text) const override;
};

// The measurer that texts' extents use: the installed one, else the estimate. The installed
// one is borrowed and must be usable from any thread that asks for extents.
const TextMeasurer& textMeasurer();
void installTextMeasurer(const TextMeasurer* measurer);

// Installs a measurer for the length of a scope and restores the previous one.
class InstalledTextMeasurer {
public:
    explicit InstalledTextMeasurer(const TextMeasurer& measurer);
    ~InstalledTextMeasurer();
    InstalledTextMeasurer(const InstalledTextMeasurer&) = delete;
    InstalledTextMeasurer& operator=(const InstalledTextMeasurer&) = delete;

private:
    const TextMeasurer* previous_;
};

} // namespace db
