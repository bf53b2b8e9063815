// Dragging a selection set to a point, and transforming a set's entities.
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/Ask.h"

// Works on the members of a selection set held by the installed editor; without an editor or a
// known set both operations return RTERROR. Dragging hands the members and the callback to
// askPoint as a preview and writes the result only on RTNORM, leaving the entities themselves
// unmoved. Moving them is the job of the transform, which opens each member for writing in turn.
int acedDragGen(const ads_name& set, std::u16string_view prompt, int /*cursor*/,
                const ed::DragCallback& callback, AcGePoint3d& result) {
    ed::Editor* editor = ed::Editor::current();
    const std::vector<AcDbObjectId>* members =
        editor != nullptr ? editor->selectionSets().members(set) : nullptr;
    if (members == nullptr) {
        return RTERROR;
    }
    const ed::DragPreview preview(*members, callback);
    const ed::PointAnswer answer =
        ed::askPoint(*editor, ed::RequestKind::drag, prompt, nullptr, &preview);
    if (answer.status == RTNORM) {
        result = answer.point;
    }
    return answer.status;
}

int acedXformSS(const ads_name& set, const AcGeMatrix3d& matrix) {
    ed::Editor* editor = ed::Editor::current();
    const std::vector<AcDbObjectId>* members =
        editor != nullptr ? editor->selectionSets().members(set) : nullptr;
    if (members == nullptr) {
        return RTERROR;
    }
    bool allDone = true;
    // A member that fails does not stop the others, and nothing is rolled back: RTERROR can mean
    // that part of the set was transformed.
    for (const AcDbObjectId id : *members) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) {
            allDone = false;
            continue;
        }
        // transformBy stands on the left of && so that it runs even after an earlier failure; with
        // the operands swapped, the first failure would skip all later members.
        allDone = entity->transformBy(matrix) == Acad::eOk && allDone;
        entity->close();
    }
    return allDone ? RTNORM : RTERROR;
}
