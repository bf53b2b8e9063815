// AcApDocManagerReactor: the notifications of the document manager, as no-op virtuals that a
// reactor overrides.
#pragma once

#include "host/core/ap/DocLockMode.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/RxMembers.h"

#include <string_view>

class AcApDocument;

// A reactor hears the events of the manager it was added to (AcApDocManager::addReactor),
// from its addition until its removal; the manager borrows it. The order in which the
// manager sends the events of each operation is documented in DocManager.h.
//
// The class is registered under the name "AcApDocManagerReactor", so that a module can
// register a subclass of it by name.
class AcApDocManagerReactor : public rx::Members<AcApDocManagerReactor, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcApDocManagerReactor";

    virtual void documentCreateStarted(AcApDocument*) {}
    virtual void documentCreated(AcApDocument*) {}
    virtual void documentToBeDestroyed(AcApDocument*) {}
    // After the document is gone; fileName is the file name it had.
    virtual void documentDestroyed(const ACHAR* /*fileName*/) {}
    // Never sent: a drawing that cannot be read never becomes a document.
    virtual void documentCreateCanceled(AcApDocument*) {}

    virtual void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode /*myCurrentMode*/,
                                            AcAp::DocLockMode /*myNewMode*/,
                                            AcAp::DocLockMode /*currentMode*/,
                                            const ACHAR* /*globalCmdName*/) {}
    // Never sent: no reactor can veto a lock in this host.
    virtual void documentLockModeChangeVetoed(AcApDocument*, const ACHAR* /*globalCmdName*/) {}
    virtual void documentLockModeChanged(AcApDocument*, AcAp::DocLockMode /*myPreviousMode*/,
                                         AcAp::DocLockMode /*myCurrentMode*/,
                                         AcAp::DocLockMode /*currentMode*/,
                                         const ACHAR* /*globalCmdName*/) {}

    virtual void documentBecameCurrent(AcApDocument*) {}
    virtual void documentToBeActivated(AcApDocument*) {}
    virtual void documentToBeDeactivated(AcApDocument*) {}
    // Never sent: document activation is always enabled in this host.
    virtual void documentActivationModified(bool /*activation*/) {}
    virtual void documentActivated(AcApDocument*) {}

protected:
    AcApDocManagerReactor() = default;
};
