// ed::EditorContext: what the editor works on (the current drawing, its view and variables).
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ed/Highlights.h"
#include "host/core/ed/SystemVariables.h"
#include "host/core/ed/Viewport.h"
#include "host/core/ge/Point3d.h"

#include <cstddef>
#include <vector>

class AcDbDatabase;

namespace ed {

// A vector drawn with acedGrDraw: shown over the drawing until the view is next regenerated.
// Points in world coordinates; colour an AutoCAD colour index (-1 draws in the inverse of what
// lies under it).
struct TemporaryVector {
    AcGePoint3d from;
    AcGePoint3d to;
    int color = 7;
    bool highlighted = false;

    bool operator==(const TemporaryVector&) const = default;
};

// The view of a drawing's window: the viewport, and what the painter draws over the drawing:
// the temporary vectors and the highlighted entities (what a selection or a pick of the running
// command took). The last selection made at "Select objects:" is kept for Previous.
struct ViewState {
    Viewport viewport;
    std::vector<TemporaryVector> temporaryVectors;
    Highlights highlighted;
    std::vector<AcDbObjectId> previousSelection;
};

// The editor's state of one drawing: a plain value the drawing's document holds.
struct DrawingState {
    ViewState view;
    SystemVariables variables;
};

// What the editor needs of the document layer, which implements it for the current document
// (and changes what it answers when another document becomes current). The editor borrows the
// context; its owner uninstalls it (Editor::setContext(nullptr)) before destroying it.
class EditorContext {
public:
    virtual ~EditorContext() = default;

    // The drawing prompts pick from and selections select in; null when no drawing is open.
    virtual AcDbDatabase* database() = 0;
    virtual ViewState& view() = 0;
    virtual SystemVariables& variables() = 0;
    // The view was changed or redrawn (the temporary vectors are gone): the screen shows
    // the drawing again. Nothing to do headless.
    virtual void regenerated() {}
    // acedUpdateDisplay and the graphics flush: the screen shows the changes made so far.
    virtual void updateDisplay() {}
};

// A context of one drawing that the caller owns, with its state held here: for headless tools
// and tests. It counts the regenerations and display updates it is told of.
class SingleDrawingContext : public EditorContext {
public:
    explicit SingleDrawingContext(AcDbDatabase* database) : database_(database) {}

    AcDbDatabase* database() override { return database_; }
    ViewState& view() override { return state_.view; }
    SystemVariables& variables() override { return state_.variables; }
    void regenerated() override { ++regenerations_; }
    void updateDisplay() override { ++displayUpdates_; }

    DrawingState& state() { return state_; }
    std::size_t regenerations() const { return regenerations_; }
    std::size_t displayUpdates() const { return displayUpdates_; }

private:
    AcDbDatabase* database_;
    DrawingState state_;
    std::size_t regenerations_ = 0;
    std::size_t displayUpdates_ = 0;
};

} // namespace ed
