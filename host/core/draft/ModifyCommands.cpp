// ERASE and MOVE: the objects selected at "Select objects:", erased or moved by a
// displacement.
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/Ask.h"
#include "host/core/ed/ObjectSelection.h"

#include <optional>
#include <string>
#include <vector>

namespace draft {
namespace {

// The members selected; none when the selection was cancelled or took nothing.
std::optional<std::vector<AcDbObjectId>> selected(ed::Editor& editor) {
    ed::ObjectSelection selection = ed::selectObjects(editor);
    if (selection.status != RTNORM) {
        return std::nullopt;
    }
    // Moves the ids out instead of copying them; selection is not used afterwards.
    return std::move(selection.members);
}

// The displacement MOVE applies; none when the user cancelled.
std::optional<AcGeVector3d> askDisplacement(ed::Editor& editor,
                                            const std::vector<AcDbObjectId>& members) {
    // Enter is not forbidden here, so it returns RTNONE and selects the default named in the
    // prompt.
    acedInitGet(0, u"Displacement");
    AcGePoint3d base;
    const int result =
        acedGetPoint(nullptr, u"\nSpecify base point or [Displacement] <Displacement>: ", base);
    if (result == RTCAN) {
        return std::nullopt;
    }
    // Enter and the keyword lead to the same question, where the typed point is read as a vector
    // from the origin.
    if (result == RTNONE || result == RTKWORD) {
        AcGePoint3d moved;
        const int typed =
            acedGetPoint(nullptr, u"\nSpecify displacement <0.0000, 0.0000, 0.0000>: ", moved);
        if (typed == RTCAN) {
            return std::nullopt;
        }
        // Enter gives the zero vector, which differs from none: the user did not cancel, and
        // moveCommand() then finds nothing to move.
        return typed == RTNORM ? moved.asVector() : AcGeVector3d();
    }
    // The set follows the cursor from the base point.
    const ed::DragPreview preview(members,
                                  [&base](const AcGePoint3d& cursor, AcGeMatrix3d& transform) {
                                      // Holds base by reference, so base must outlive the preview.
                                      // Both are locals that last until askPoint() has returned.
                                      transform = AcGeMatrix3d::translation(cursor - base);
                                      return RTNORM;
                                  });
    const ed::PointAnswer second = ed::askPoint(
        editor, ed::RequestKind::drag,
        u"\nSpecify second point or <use first point as displacement>: ", &base, &preview);
    if (second.status == RTCAN) {
        return std::nullopt;
    }
    // With base (2, 3, 0) and second point (5, 7, 0) the objects move by (3, 4, 0). On Enter the
    // base point itself is the displacement, (2, 3, 0).
    return second.status == RTNORM ? second.point - base : base.asVector();
}

} // namespace

// Objects that cannot be opened for writing are passed over and the rest are still erased. The
// view is refreshed once after the loop, not for each object.
void eraseCommand() {
    ed::Editor* editor = ed::Editor::current();
    if (editor == nullptr || currentDatabase(u"ERASE") == nullptr) {
        return;
    }
    const std::optional<std::vector<AcDbObjectId>> members = selected(*editor);
    if (!members) {
        return;
    }
    for (const AcDbObjectId id : *members) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->erase();
            // An erased entity is still open and has to be closed like any other.
            entity->close();
        }
    }
    showChanges();
}

// Selects first and asks for the displacement second, because the preview needs the members to
// drag. Escape at either stage leaves before any entity is opened for writing.
void moveCommand() {
    ed::Editor* editor = ed::Editor::current();
    if (editor == nullptr || currentDatabase(u"MOVE") == nullptr) {
        return;
    }
    const std::optional<std::vector<AcDbObjectId>> members = selected(*editor);
    if (!members) {
        return;
    }
    const std::optional<AcGeVector3d> displacement = askDisplacement(*editor, *members);
    // A zero displacement ends the command here, so no entity is opened and rewritten with the
    // place it already has.
    if (!displacement || displacement->length() == 0.0) {
        return;
    }
    // One matrix serves all members, so they keep their positions relative to each other.
    const AcGeMatrix3d move = AcGeMatrix3d::translation(*displacement);
    for (const AcDbObjectId id : *members) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->transformBy(move);
            entity->close();
        }
    }
    showChanges();
}

} // namespace draft
