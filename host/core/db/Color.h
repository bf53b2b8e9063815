// AcCmColor: an entity or layer colour, by colour index and optionally a true colour.
#pragma once

#include <cstdint>

// The colour index follows the CAD program: 1 to 255 are the palette colours, 0 is ByBlock,
// 256 is ByLayer (the default of every entity), 257 is none. A true colour (DXF 420) may come
// with it; it is kept for display and round trips and does not replace the index.
class AcCmColor {
public:
    static constexpr std::uint16_t kByBlock = 0;
    static constexpr std::uint16_t kByLayer = 256;

    constexpr AcCmColor() = default;

    constexpr std::uint16_t colorIndex() const { return index_; }
    // Indices above 257 are refused (the colour stays unchanged); returns whether it was set.
    constexpr bool setColorIndex(std::uint16_t index) {
        if (index > 257) {
            return false;
        }
        index_ = index;
        return true;
    }
    constexpr bool isByLayer() const { return index_ == kByLayer; }
    constexpr bool isByBlock() const { return index_ == kByBlock; }

    constexpr bool hasRGB() const { return rgb_ >= 0; }
    // 0xRRGGBB; -1 when there is no true colour.
    constexpr std::int32_t rgb() const { return rgb_; }
    constexpr void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        rgb_ = (red << 16) | (green << 8) | blue;
    }
    constexpr void clearRGB() { rgb_ = -1; }

    constexpr bool operator==(const AcCmColor&) const = default;

private:
    std::int32_t rgb_ = -1;
    std::uint16_t index_ = kByLayer;
};
