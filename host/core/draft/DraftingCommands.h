// draft::DraftingCommands: the host's drafting, inquiry, layer and undo commands, registered
// for as long as the object lives.
#pragma once

#include "host/core/rx/ErrorStatus.h"

class AcEdCommandStack;

namespace draft {

inline constexpr char16_t kDraftingCommandGroup[] = u"CADDRAFT";

// Registers in the group "CADDRAFT" (global name "_NAME", local name "NAME"), each with its
// help line:
//   LINE, PLINE   straight segments (PLINE: one lightweight polyline); Close, Undo
//   ERASE, MOVE   the objects selected (MOVE: base point and second point, or Displacement)
//   LIST          what the objects selected are
//   'ID, 'DIST    a point's coordinates; the distance and angles between two points
//   LAYER         ?, Make, Set, New, ON, OFF, Color, Freeze, Thaw
//   'HELP         every command, one line each
//   U, UNDO, REDO the drawing's undo journal (UNDO: a number, Mark, Back)
// The drawing commands run under the command's write lock, so each is one step to undo;
// Escape at any of their prompts takes back what they changed. The stack's status when they
// cannot be registered (eDuplicateKey: the group is registered already); then none is.
class DraftingCommands {
public:
    explicit DraftingCommands(AcEdCommandStack& commands);
    ~DraftingCommands();
    DraftingCommands(const DraftingCommands&) = delete;
    DraftingCommands& operator=(const DraftingCommands&) = delete;

    Acad::ErrorStatus status() const { return status_; }

private:
    AcEdCommandStack& commands_;
    Acad::ErrorStatus status_;
};

} // namespace draft
