// ed::DrawingView: the window that shows the drawing, as far as the plug-in asks of it.
#pragma once

namespace ed {

// The plug-in gives the drawing window the keyboard focus before it prompts
// (acedGetAcadDwgView()->SetFocus()). Headless there is no window and nothing to do; the GUI
// installs a view of its own (Editor::setDrawingView).
class DrawingView {
public:
    virtual ~DrawingView() = default;
    virtual void SetFocus() {}
};

} // namespace ed
