// The colour index palette computed from its hue, brightness and saturation pattern.
#include "host/gui/AciPalette.h"

#include <array>

namespace gui {
namespace {

constexpr std::uint32_t rgb(unsigned red, unsigned green, unsigned blue) {
    return (red << 16) | (green << 8) | blue;
}

constexpr std::array<std::uint32_t, 9> kNamed = {
    rgb(255, 0, 0),   rgb(255, 255, 0),   rgb(0, 255, 0),     rgb(0, 255, 255),  rgb(0, 0, 255),
    rgb(255, 0, 255), rgb(255, 255, 255), rgb(128, 128, 128), rgb(192, 192, 192)};
constexpr std::array<unsigned, 5> kLevels = {255, 165, 127, 76, 38};
constexpr std::array<unsigned, 6> kGreys = {51, 80, 105, 130, 190, 255};

// Hue h (0..23, steps of 15 degrees from red through yellow, green, cyan, blue, magenta) at
// brightness v; the weakest channel is 0 (full saturation) or v / 2 (half).
std::uint32_t hueColour(int h, unsigned v, bool half) {
    const double top = v;
    const double low = half ? static_cast<double>(v / 2) : 0.0;
    const int sector = h / 4;       // 60-degree sectors
    const double f = (h % 4) / 4.0; // position within the sector
    const double rising = low + (top - low) * f;
    const double falling = top - (top - low) * f;
    double r = 0;
    double g = 0;
    double b = 0;
    switch (sector) {
    case 0:
        r = top, g = rising, b = low;
        break;
    case 1:
        r = falling, g = top, b = low;
        break;
    case 2:
        r = low, g = top, b = rising;
        break;
    case 3:
        r = low, g = falling, b = top;
        break;
    case 4:
        r = rising, g = low, b = top;
        break;
    default:
        r = top, g = low, b = falling;
        break;
    }
    return rgb(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}

} // namespace

std::uint32_t aciRgb(int index) {
    if (index >= 1 && index <= 9) {
        return kNamed[static_cast<std::size_t>(index - 1)];
    }
    if (index >= 10 && index <= 249) {
        const int hue = index / 10 - 1;
        const int step = index % 10;
        return hueColour(hue, kLevels[static_cast<std::size_t>(step / 2)], step % 2 == 1);
    }
    if (index >= 250 && index <= 255) {
        const unsigned grey = kGreys[static_cast<std::size_t>(index - 250)];
        return rgb(grey, grey, grey);
    }
    return kNamed[6];
}

} // namespace gui
