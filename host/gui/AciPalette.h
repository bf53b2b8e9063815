// The CAD colour index (ACI): the standard palette of 255 colours as RGB values.
#pragma once

#include <cstdint>

namespace gui {

// 0xRRGGBB of colour index 1..255: 1 to 9 the named colours (7 white, for a dark background),
// 10 to 249 twenty-four hues in steps of 15 degrees, each at five brightness levels (255, 165,
// 127, 76, 38), full and half saturated, and 250 to 255 six greys. Other indices (0 ByBlock,
// 256 ByLayer, 257 none) are not colours: they give white, the colour of index 7.
//
// The hues and levels are computed; channel values may differ by one from tables copied from
// the CAD program, which round some of them up.
std::uint32_t aciRgb(int index);

} // namespace gui
