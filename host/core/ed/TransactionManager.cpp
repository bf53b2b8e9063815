// The transaction manager's graphics flush, through the installed editor's context.
#include "host/core/ed/TransactionManager.h"

#include "host/core/ed/Editor.h"

namespace {

AcTransactionManager theTransactionManager;

} // namespace

AcTransactionManager* const actrTransactionManager = &theTransactionManager;

void AcTransactionManager::flushGraphics() {
    ed::Editor* editor = ed::Editor::current();
    if (flushEnabled_ && editor != nullptr && editor->context() != nullptr) {
        editor->context()->updateDisplay();
    }
}
