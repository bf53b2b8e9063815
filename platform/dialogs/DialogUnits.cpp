// Dialog units to pixels.
#include "platform/dialogs/DialogUnits.h"

#include <cstdint>

namespace platform::dialogs {
namespace {

// value * numerator / denominator, rounded half away from zero, in 64 bits.
int mulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(rounded);
}

} // namespace

DialogBaseUnits dialogBaseUnits(int lettersWidth, int height) {
    return {(lettersWidth / 26 + 1) / 2, height};
}

int horizontalPixels(int dialogUnits, const DialogBaseUnits& units) {
    return mulDiv(dialogUnits, units.cx, 4);
}

int verticalPixels(int dialogUnits, const DialogBaseUnits& units) {
    return mulDiv(dialogUnits, units.cy, 8);
}

PixelRect pixelRect(int left, int top, int width, int height, const DialogBaseUnits& units) {
    // Edges are converted, not sizes, so that neighbouring controls never overlap by rounding.
    const int x = horizontalPixels(left, units);
    const int y = verticalPixels(top, units);
    return {x, y, horizontalPixels(left + width, units) - x,
            verticalPixels(top + height, units) - y};
}

} // namespace platform::dialogs
