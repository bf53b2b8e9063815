// Dialog units to pixels: the base units of a font and the rounding of edges.
#include "platform/dialogs/DialogUnits.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::dialogs;

TEST(DialogUnits, BaseUnitsFromTheLettersWidth) {
    // 52 letters of 6 pixels average (312 px) give 6; 8 pt Tahoma at 96 dpi is 6 x 13.
    EXPECT_EQ(dialogBaseUnits(312, 13).cx, 6);
    EXPECT_EQ(dialogBaseUnits(312, 13).cy, 13);
    // 301 / 26 = 11, (11 + 1) / 2 = 6; 285 / 26 = 10, (10 + 1) / 2 = 5.
    EXPECT_EQ(dialogBaseUnits(301, 13).cx, 6);
    EXPECT_EQ(dialogBaseUnits(285, 13).cx, 5);
}

TEST(DialogUnits, PixelsRoundHalfAwayFromZero) {
    const DialogBaseUnits units{6, 13};
    struct Case {
        int dialogUnits;
        int horizontal;
        int vertical;
    };
    const Case cases[] = {
        {0, 0, 0},       {1, 2, 2},    // 1.5 -> 2, 1.625 -> 2
        {2, 3, 3},       {4, 6, 7},    // 3, 3.25 -> 3; 6, 6.5 -> 7
        {215, 323, 349}, {-1, -2, -2}, // 322.5 -> 323, 349.375 -> 349
    };
    for (const Case& c : cases) {
        EXPECT_EQ(horizontalPixels(c.dialogUnits, units), c.horizontal) << c.dialogUnits;
        EXPECT_EQ(verticalPixels(c.dialogUnits, units), c.vertical) << c.dialogUnits;
    }
}

TEST(DialogUnits, NeighboursShareTheirEdge) {
    // Buttons of the palette's host dialog: 5,270 40x17 and 48,270 40x17 (3 units apart), and
    // two controls that touch (0..3 and 3..6) must not overlap or leave a gap.
    const DialogBaseUnits units{6, 13};
    const PixelRect first = pixelRect(0, 0, 3, 3, units);
    const PixelRect second = pixelRect(3, 3, 3, 3, units);
    EXPECT_EQ(first.x + first.width, second.x);
    EXPECT_EQ(first.y + first.height, second.y);
    const PixelRect button = pixelRect(5, 270, 40, 17, units);
    EXPECT_EQ(button.x, 8);
    EXPECT_EQ(button.y, 439);
    EXPECT_EQ(button.width, 68 - 8);
    EXPECT_EQ(button.height, 466 - 439);
}

} // namespace
