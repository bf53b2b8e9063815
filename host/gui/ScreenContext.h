// gui::ScreenContext: the editor's context in the GUI: the document layer's, with the drawing
// view told of what the editor changes.
#pragma once

#include "host/core/ed/EditorContext.h"

namespace gui {

class DrawingWidget;

// Forwards everything to the document layer's context, and:
// - view(): whoever asks for the view state may change it (acedGrDraw adds a vector, a zoom
//   moves the viewport): the drawing view repaints at its next chance (it compares the
//   viewport with what it shows, so a mere reading costs one cheap repaint);
// - regenerated(): the view was changed or redrawn: the drawing is rendered anew;
// - updateDisplay() (acedUpdateDisplay, the graphics flush): the drawing is rendered and shown
//   at once, before the caller goes on.
// The drawing view reads the document layer's context itself, never this one. Borrows both.
class ScreenContext : public ed::EditorContext {
public:
    ScreenContext(ed::EditorContext& documents, DrawingWidget& view)
        : documents_(documents), view_(view) {}

    AcDbDatabase* database() override { return documents_.database(); }
    ed::ViewState& view() override;
    ed::SystemVariables& variables() override { return documents_.variables(); }
    void regenerated() override;
    void updateDisplay() override;

private:
    ed::EditorContext& documents_;
    DrawingWidget& view_;
};

} // namespace gui
