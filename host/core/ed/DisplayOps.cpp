// Temporary vectors, redraws, display updates, the drawing window and the current view.
#include "host/core/db/ViewTableRecord.h"
#include "host/core/ed/Aced.h"

#include <cmath>

namespace {

using ed::Editor;

// Carries the display calls to the installed editor and its context, both looked up afresh on each
// call. Temporary vectors gather in the context's view state until Editor::regen clears them,
// which a redraw and a change of view both bring about. A new view is checked and built in full
// before it replaces the current one. Without an editor or a context the calls that return a
// status report an error, and the display update does nothing.
bool isFinite(const AcGeVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int viewModeOf(const AcDbViewTableRecord& view) {
    int mode = 0;
    mode |= view.perspectiveEnabled() ? ed::Viewport::kPerspective : 0;
    mode |= view.frontClipEnabled() ? ed::Viewport::kFrontClip : 0;
    mode |= view.backClipEnabled() ? ed::Viewport::kBackClip : 0;
    // This flag is the inverse of the record's: a view with everything off still gets
    // kFrontClipNotAtEye, not 0.
    mode |= view.frontClipAtEye() ? 0 : ed::Viewport::kFrontClipNotAtEye;
    return mode;
}

} // namespace

int acedGrDraw(const AcGePoint3d& from, const AcGePoint3d& to, int color, int highlight) {
    Editor* editor = Editor::current();
    if (editor == nullptr || editor->context() == nullptr) {
        return RTERROR;
    }
    // Only stores the vector; the context is not told to update the display here.
    editor->context()->view().temporaryVectors.push_back({from, to, color, highlight != 0});
    return RTNORM;
}

int acedRedraw(const ads_name* entity, int /*mode*/) {
    Editor* editor = Editor::current();
    // Only a redraw of the whole view is served: a given entity is answered with RTERROR, and the
    // mode is ignored.
    if (editor == nullptr || editor->context() == nullptr || entity != nullptr) {
        return RTERROR;
    }
    editor->regen();
    return RTNORM;
}

void acedUpdateDisplay() {
    Editor* editor = Editor::current();
    if (editor != nullptr && editor->context() != nullptr) {
        editor->context()->updateDisplay();
    }
}

ed::DrawingView* acedGetAcadDwgView() {
    // Without an editor there is no window to focus: a view that does nothing stands in.
    static ed::DrawingView none;
    Editor* editor = Editor::current();
    return editor != nullptr ? &editor->drawingView() : &none;
}

Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport* viewport) {
    Editor* editor = Editor::current();
    if (editor == nullptr || editor->context() == nullptr) {
        return Acad::eNoDatabase;
    }
    if (viewport != nullptr) {
        return Acad::eNotImplemented;
    }
    if (view == nullptr) {
        return Acad::eNullObjectPointer;
    }
    const AcGeVector3d direction = view->viewDirection();
    // A zero direction has no unit vector for normal() below. NaN compares unequal to 0.0, so the
    // finite test has to catch it separately.
    if (!isFinite(direction) || direction.lengthSqrd() == 0.0 || !isFinite(view->target()) ||
        !std::isfinite(view->viewTwist())) {
        return Acad::eInvalidInput;
    }
    // Works on a copy, so when fitWindow refuses the window the current view is left as it was.
    // Viewport fields not set here keep their present values.
    ed::Viewport next = editor->context()->view().viewport;
    next.target = view->target();
    next.direction = direction.normal();
    next.twist = view->viewTwist();
    next.lensLength = view->lensLength();
    next.frontClip = view->frontClipDistance();
    next.backClip = view->backClipDistance();
    next.viewMode = viewModeOf(*view);
    if (!next.fitWindow(view->centerPoint(), view->width(), view->height())) {
        return Acad::eInvalidInput;
    }
    // Stored before regen, which notifies the context; the context must find the new viewport in
    // the view state by then.
    editor->context()->view().viewport = next;
    editor->regen();
    return Acad::eOk;
}
