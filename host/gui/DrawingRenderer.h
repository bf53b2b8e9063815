// Painting a drawing as a view shows it: background, model space, temporary vectors; and the same
// model space onto any painter (paper).
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/ed/Viewport.h"
#include "host/gui/PaintList.h"

#include <QColor>
#include <QRectF>
#include <cstddef>
#include <optional>
#include <vector>

class AcDbDatabase;
class QImage;
class QPainter;

namespace gui {

// Model space's background.
inline const QColor kModelBackground{33, 40, 48};

struct RenderCounts {
    std::size_t candidates = 0; // entities whose box meets the view (spatial index)
    std::size_t painted = 0;    // of those, drawn (visible, on a shown layer)
};

// Renders the model space of database as view shows it into image, whose pixels must be view's
// screen (screenWidth x screenHeight): the background, then, in drawing order, every entity
// whose plan box meets the view (found through the spatial index, each opened for read and
// closed again), through gui::EntityPainter. A database without model space gives the
// background only.
//
// A few threads share the work: each thins a share of the entities (in drawing order) into a
// gui::PaintList, then each paints a band of rows of the image from all the lists in order.
// The entities are opened and closed on the calling thread. A long line cut at a band's edge
// may have a pixel here and there one off from where one pass over the screen puts it.
RenderCounts renderDrawing(QImage& image, const AcDbDatabase& database, const ed::Viewport& view);

// The highlighted entities of model space (what a selection or a pick of the running command
// took) over an image that renderDrawing rendered for the same view: each one drawn (visible,
// on a shown layer) is stroked again in dashes of the background's colour, so that it shows as
// a dashed line of its own colour. Entities that are erased or cannot be opened are skipped.
void renderHighlights(QImage& image, const AcDbDatabase& database, const ed::Viewport& view,
                      const std::vector<AcDbObjectId>& highlighted);

// Paints the model space of database as view shows it onto painter, whose device's pixels are
// view's screen: the same entities in the same order as renderDrawing, inked as ink says, with
// no background (the device's own shows: paper). Given the pixels that show, strokes are cut a
// pen's margin beyond them (the painter's clip, where its device clips, cuts them exactly). For
// devices that are not images (a PDF or SVG writer); the lists are played on the calling
// thread, as a painter of such a device takes one thread.
RenderCounts paintDrawing(QPainter& painter, const AcDbDatabase& database, const ed::Viewport& view,
                          const Ink& ink, const std::optional<QRectF>& shown = std::nullopt);

// The acedGrDraw vectors over a drawing: in their palette colour (-1: the inverse of what lies
// under them), dashed when highlighted.
void renderTemporaryVectors(QPainter& painter, const std::vector<ed::TemporaryVector>& vectors,
                            const ed::Viewport& view);

} // namespace gui
