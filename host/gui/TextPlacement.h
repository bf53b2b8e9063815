// Where texts stand on the screen: a text's layout (db::TextLayout) as lines in Qt's font
// pixels and the map of that space to the screen.
#pragma once

#include "host/core/db/TextLayout.h"
#include "host/gui/ScreenTransform.h"

#include <QPointF>
#include <QString>
#include <QTransform>
#include <vector>

namespace gui {

// A text laid out in font pixels (x along the baseline, y down, baseline at y = 0, as QPainter
// draws text) and the map of that space to the screen.
struct PlacedLine {
    QString text;
    QPointF origin; // the line's baseline start, font pixels
};
struct PlacedText {
    std::vector<PlacedLine> lines;
    QTransform toScreen;
    // The capitals' height on the screen, pixels: what decides whether the text is legible.
    double screenHeight = 0.0;
};

// The layout's lines (font units, y up) as Qt's (y down), mapped to the screen.
PlacedText placeOnScreen(const db::TextLayout& layout, const ScreenTransform& screen);

} // namespace gui
