// The current document as the editor's context.
#include "host/core/ap/DocumentContext.h"

namespace ap {

AcDbDatabase* DocumentContext::database() {
    AcApDocument* doc = documents_.curDocument();
    return doc != nullptr ? doc->database() : nullptr;
}

ed::DrawingState& DocumentContext::state() {
    AcApDocument* doc = documents_.curDocument();
    return doc != nullptr ? doc->drawingState() : noDrawing_;
}

} // namespace ap
