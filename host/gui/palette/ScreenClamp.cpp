// Choosing the screen for a window that is off the screens, and fitting it in.
#include "host/gui/palette/ScreenClamp.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace gui {
namespace {

// Brings a window rectangle back onto the screens. A rectangle covered by the screens' union is
// left alone; otherwise one screen is chosen by overlap, then by distance, and the rectangle is
// shrunk and shifted into it. The screen list is passed in, so the calculation does not depend on
// the running application. Areas and squared distances use long long because products of
// coordinates can exceed an int.
long long area(const QRect& rect) {
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

// Squared distance from the point to the nearest point of the rectangle.
long long distanceSquared(const QRect& rect, const QPoint& point) {
    // right() and bottom() are the last pixels inside. For a screen spanning 0 to 1919, x = -100
    // gives 100, x = 2000 gives 81, and any x inside gives 0.
    const long long dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const long long dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

QRect bestScreen(const QRect& rect, const QList<QRect>& screens) {
    // front() needs a non-empty list, which clampToScreens ensures before calling.
    QRect best = screens.front();
    long long bestOverlap = 0;
    for (const QRect& screen : screens) {
        const long long overlap = area(screen.intersected(rect));
        if (overlap > bestOverlap) {
            best = screen;
            bestOverlap = overlap;
        }
    }
    if (bestOverlap > 0) {
        return best;
    }
    long long nearest = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        const long long distance = distanceSquared(screen, rect.center());
        if (distance < nearest) {
            best = screen;
            nearest = distance;
        }
    }
    return best;
}

} // namespace

QRect clampToScreens(const QRect& rect, const QList<QRect>& screens) {
    if (screens.isEmpty() || rect.isEmpty()) {
        return rect;
    }
    QRegion all;
    for (const QRect& screen : screens) {
        all += screen;
    }
    // Subtracting the union leaves the uncovered part. Testing the screens one by one would
    // wrongly move a window that spans two adjacent ones.
    if (QRegion(rect).subtracted(all).isEmpty()) {
        return rect;
    }
    const QRect screen = bestScreen(rect, screens);
    const int width = std::min(rect.width(), screen.width());
    const int height = std::min(rect.height(), screen.height());
    // The size is cut first so that the upper bound cannot fall below the lower, as std::clamp
    // requires. A window 1000 wide at x = 1500 on a screen spanning 0 to 1919 moves to 920.
    const int x = std::clamp(rect.x(), screen.left(), screen.left() + screen.width() - width);
    const int y = std::clamp(rect.y(), screen.top(), screen.top() + screen.height() - height);
    return QRect(x, y, width, height);
}

QList<QRect> availableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(screen->availableGeometry());
    }
    return areas;
}

} // namespace gui
