// The user's moves of a view: zoom about a pixel, pan by pixels, and a screen of a new size.
#pragma once

#include "host/core/ed/Viewport.h"

#include <QPointF>

namespace gui {

// The sizes a view may take (VIEWSIZE): a zoom that would leave them stops at the bound.
inline constexpr double kSmallestViewHeight = 1e-6;
inline constexpr double kLargestViewHeight = 1e15;

// Zooms in by factor (> 1 in, < 1 out) so that the world point under pixel stays under it.
// A factor that is not finite and positive changes nothing.
void zoomAbout(ed::Viewport& view, const QPointF& pixel, double factor);

// Moves the drawing by (dx, dy) pixels on the screen (the drawing follows the cursor).
void panByPixels(ed::Viewport& view, double dx, double dy);

// The screen becomes width x height pixels; the view keeps its centre and its height
// (VIEWSIZE), so its width follows the new aspect. Sizes below one pixel count as one.
void resizeScreen(ed::Viewport& view, int width, int height);

} // namespace gui
