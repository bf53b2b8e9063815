// ap::DocumentContext: the editor's view of the current document (its database, view and
// system variables), following the document manager.
#pragma once

#include "host/core/ap/DocManager.h"
#include "host/core/ed/EditorContext.h"

namespace ap {

// While no document is open the editor sees no database and a view and variables of their own
// (kept here), so that it never has to ask whether there are any.
class DocumentContext : public ed::EditorContext {
public:
    explicit DocumentContext(AcApDocManager& documents) : documents_(documents) {}

    AcDbDatabase* database() override;
    ed::ViewState& view() override { return state().view; }
    ed::SystemVariables& variables() override { return state().variables; }

private:
    ed::DrawingState& state();

    AcApDocManager& documents_;
    ed::DrawingState noDrawing_;
};

} // namespace ap
