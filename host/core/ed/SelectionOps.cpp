// Selection-set operations: acedSSGet by crossing polygon, and editing and walking the sets.
#include "host/core/db/Entity.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/ObjectSelection.h"
#include "host/core/ed/Selection.h"

#include <vector>

namespace {

using ed::Editor;

// Carries out selection requests on the current editor: each call looks up the editor, checks its
// arguments, works on the editor's SelectionSets and returns an RT code. A set is made by
// acedSSGet or acedSSAdd, walked by index with acedSSLength and acedSSName, and stays alive until
// acedSSFree. Output arguments are written only on success, so after an error the caller's
// variable still holds its old value.
bool isLiveEntity(const ads_name& name) {
    return name.isEntity() && !name.objectId().isErased();
}

} // namespace

// Two forms are accepted: no arguments at all, which runs the interactive object selection, and
// mode CP with a point list and nothing else. Every other combination is RTERROR.
int acedSSGet(std::u16string_view mode, const resbuf* points, const AcGePoint3d* point2,
              const resbuf* filter, ads_name& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr || editor->context() == nullptr ||
        editor->context()->database() == nullptr) {
        return RTERROR;
    }
    if (mode.empty() && points == nullptr && point2 == nullptr && filter == nullptr) {
        ed::ObjectSelection selection = ed::selectObjects(*editor);
        // A cancel stays distinguishable as RTCAN; any other failure is folded into RTERROR, and
        // no set is created.
        if (selection.status != RTNORM) {
            return selection.status == RTCAN ? RTCAN : RTERROR;
        }
        result = editor->selectionSets().create(std::move(selection.members));
        return RTNORM;
    }
    if (mode != u"CP" || point2 != nullptr || filter != nullptr || points == nullptr) {
        return RTERROR;
    }
    std::vector<AcGePoint2d> corners;
    // One node that is not a point rejects the whole list. The z of each point is dropped, since
    // the polygon lives in plan.
    for (const resbuf* node = points; node != nullptr; node = node->rbnext) {
        if (node->restype != RTPOINT && node->restype != RT3DPOINT) {
            return RTERROR;
        }
        corners.push_back(node->resval.rpoint.convert2d());
    }
    ed::EditorContext& context = *editor->context();
    bool cut = false;
    std::vector<AcDbObjectId> selected = ed::selectCrossing(
        *context.database(), ed::PlanPolygon(std::move(corners)), context.view().viewport, &cut);
    // This comes before the empty test so that the user learns of a cut search even when it found
    // nothing.
    if (cut) {
        editor->print(ed::kBlockSearchCutMessage);
    }
    if (selected.empty()) {
        return RTERROR;
    }
    // The highlight must come before the create, which moves the ids out of selected.
    editor->highlight(selected);
    result = editor->selectionSets().create(std::move(selected));
    return RTNORM;
}

int acedSSAdd(const ads_name* entity, const ads_name* set, ads_name& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    ed::SelectionSets& sets = editor->selectionSets();
    // With neither entity nor set the result is a new empty set; a set without an entity is an
    // error.
    if (entity == nullptr) {
        if (set != nullptr) {
            return RTERROR;
        }
        result = sets.create();
        return RTNORM;
    }
    if (!isLiveEntity(*entity)) {
        return RTERROR;
    }
    if (set == nullptr) {
        result = sets.create({entity->objectId()});
        return RTNORM;
    }
    // Adding an id that is already a member also succeeds and leaves the set as it was.
    if (!sets.add(*set, entity->objectId())) {
        return RTERROR;
    }
    result = *set;
    return RTNORM;
}

int acedSSDel(const ads_name& entity, const ads_name& set) {
    Editor* editor = Editor::current();
    // Erased entities are accepted here, unlike in acedSSAdd, so a set can still be rid of them.
    if (editor == nullptr || !entity.isEntity()) {
        return RTERROR;
    }
    return editor->selectionSets().remove(set, entity.objectId()) ? RTNORM : RTERROR;
}

int acedSSLength(const ads_name& set, Adesk::Int32& length) {
    Editor* editor = Editor::current();
    const std::vector<AcDbObjectId>* members =
        editor != nullptr ? editor->selectionSets().members(set) : nullptr;
    if (members == nullptr) {
        return RTERROR;
    }
    length = static_cast<Adesk::Int32>(members->size());
    return RTNORM;
}

int acedSSName(const ads_name& set, Adesk::Int32 index, ads_name& entity) {
    Editor* editor = Editor::current();
    const std::vector<AcDbObjectId>* members =
        editor != nullptr ? editor->selectionSets().members(set) : nullptr;
    // The index is zero-based: a set of 3 answers 0, 1 and 2. A removal moves later members down
    // by one, so a loop that deletes while walking must not advance past the gap.
    if (members == nullptr || index < 0 || static_cast<std::size_t>(index) >= members->size()) {
        return RTERROR;
    }
    entity = ads_name::entity((*members)[static_cast<std::size_t>(index)]);
    return RTNORM;
}

int acedSSFree(const ads_name& set) {
    Editor* editor = Editor::current();
    return editor != nullptr && editor->selectionSets().free(set) ? RTNORM : RTERROR;
}
