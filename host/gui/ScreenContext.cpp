// The editor's notices passed on to the drawing view.
#include "host/gui/ScreenContext.h"

#include "host/gui/DrawingWidget.h"

namespace gui {

ed::ViewState& ScreenContext::view() {
    view_.update();
    return documents_.view();
}

void ScreenContext::regenerated() {
    documents_.regenerated();
    view_.invalidateDrawing();
}

void ScreenContext::updateDisplay() {
    documents_.updateDisplay();
    view_.invalidateDrawing();
    view_.repaint();
}

} // namespace gui
