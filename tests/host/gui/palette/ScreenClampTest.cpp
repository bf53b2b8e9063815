// Keeping a window on the screens: inside, straddling, off to a side, too large, nowhere near.
#include "host/gui/palette/ScreenClamp.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace gui {
namespace {

std::string text(const QRect& r) {
    return QString("(%1,%2 %3x%4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// A rectangle that the screens cover together stays, even across a border. Otherwise it moves into
// the screen it overlaps most, or the nearest one if it overlaps none.
TEST(ScreenClampTest, KeepsWhatIsOnTheScreensAndMovesTheRestIn) {
    // Two screens side by side, the left one with a negative origin, and one below the right.
    const QList<QRect> screens = {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080),
                                  QRect(0, 1080, 800, 600)};
    // At (700,900) the right screen holds 300 x 180 = 54000 pixels and the lower one 100 x 220 =
    // 22000, so it moves up to y = 1080 - 400 = 680. At (700,1000) it is 24000 against 32000, so
    // the lower screen wins and x becomes 800 - 300 = 500. Only a rectangle larger than its screen
    // is shrunk.
    const struct {
        const char* label;
        QRect rect;
        QRect expected;
    } cases[] = {
        {"inside one screen", QRect(100, 100, 300, 400), QRect(100, 100, 300, 400)},
        {"on the screen with a negative origin", QRect(-1000, 50, 300, 400),
         QRect(-1000, 50, 300, 400)},
        {"straddling two screens", QRect(-150, 100, 300, 400), QRect(-150, 100, 300, 400)},
        {"straddling the screen below", QRect(100, 900, 300, 400), QRect(100, 900, 300, 400)},
        {"past the right edge", QRect(1800, 100, 300, 400), QRect(1620, 100, 300, 400)},
        {"above the top", QRect(500, -50, 300, 400), QRect(500, 0, 300, 400)},
        {"partly in the gap beside the lower screen, mostly on the right one",
         QRect(700, 900, 300, 400), QRect(700, 680, 300, 400)},
        {"partly in the gap, mostly on the lower screen", QRect(700, 1000, 300, 400),
         QRect(500, 1080, 300, 400)},
        {"far off to the right: the nearest screen", QRect(5000, 200, 300, 400),
         QRect(1620, 200, 300, 400)},
        {"far below: the lower screen", QRect(100, 4000, 300, 400), QRect(100, 1280, 300, 400)},
        {"larger than the screen it is on", QRect(-1300, 0, 1400, 1100),
         QRect(-1280, 0, 1280, 1024)},
        {"empty", QRect(5000, 5000, 0, 0), QRect(5000, 5000, 0, 0)},
    };
    for (const auto& c : cases) {
        const QRect result = clampToScreens(c.rect, screens);
        EXPECT_EQ(result, c.expected)
            << c.label << ": " << text(c.rect) << " gave " << text(result);
    }
    // With no screens to move to, the rectangle comes back unchanged.
    EXPECT_EQ(clampToScreens(QRect(5000, 0, 10, 10), {}), QRect(5000, 0, 10, 10)) << "no screens";
}

} // namespace
} // namespace gui
