// A text's layout turned into QPainter's font space and the screen.
#include "host/gui/TextPlacement.h"

namespace gui {

PlacedText placeOnScreen(const db::TextLayout& layout, const ScreenTransform& screen) {
    PlacedText placed;
    for (const db::TextLine& line : layout.lines) {
        placed.lines.push_back(
            {QString::fromUtf16(line.text.data(), static_cast<qsizetype>(line.text.size())),
             QPointF(line.origin.x, -line.origin.y)});
    }
    // Qt's font y runs down: (x, y) is the layout's (x, -y).
    const QPointF o = screen.apply(layout.fontToWorld.apply(AcGePoint3d(0, 0, 0)));
    const QPointF u = screen.apply(layout.fontToWorld.apply(AcGePoint3d(1, 0, 0))) - o;
    const QPointF v = screen.apply(layout.fontToWorld.apply(AcGePoint3d(0, -1, 0))) - o;
    placed.toScreen = QTransform(u.x(), u.y(), v.x(), v.y(), o.x(), o.y());
    placed.screenHeight = layout.height * screen.pixelsPerUnit();
    return placed;
}

} // namespace gui
