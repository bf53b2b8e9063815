// AcApDocManager: the open documents, the current one, document locks and the reactors that
// hear about them.
#pragma once

#include "host/core/ap/DocManagerReactor.h"
#include "host/core/ap/Document.h"
#include "host/core/ap/ReactorList.h"
#include "host/core/ap/ServiceHandle.h"
#include "host/core/rx/ErrorStatus.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The process has at most one manager at a time (acDocManagerPtr() is it, or null); the host
// makes it before anything loads and destroys it last. Everything runs on one thread.
//
// Events, in the order the manager sends them (each to every reactor in the order the
// reactors were added, see ap::ReactorList):
// - a new or opened drawing: documentCreateStarted(doc); documentToBeDeactivated(previous),
//   when there was a current document; documentToBeActivated(doc); doc becomes current
//   (curDocument, the working database); documentBecameCurrent(doc); documentCreated(doc);
//   documentActivated(doc);
// - activateDocument(doc) of a document that is not current: documentToBeDeactivated(previous),
//   documentToBeActivated(doc), doc becomes current, documentBecameCurrent(doc),
//   documentActivated(doc);
// - closeDocument(doc): documentToBeDestroyed(doc), while doc is still counted (documentCount()
//   is 1 when the last document closes) and still current if it was; then, if it was current,
//   documentToBeDeactivated(doc); doc leaves the list and is destroyed; documentDestroyed(its
//   file name); then, if it was current and others remain, the last of them in the list is
//   activated as above (without a documentToBeDeactivated: nothing is current any more);
// - lockDocument and unlockDocument: documentLockModeWillChange, the change,
//   documentLockModeChanged. The first write lock of a document opens a group of its
//   database's undo journal, named after the lock's command (without "_"; GROUP when it names
//   none), and the end of its last write lock closes it: what a command or a palette
//   operation changes is one step to undo.
// While an event is being sent, documents cannot be made, activated or closed (eNotApplicable);
// locks, reactors and every query may be used.
class AcApDocManager : public rx::Members<AcApDocManager, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcApDocManager";

    // Becomes the process's manager; stops the process (acrx_abort) when there is one already.
    AcApDocManager();
    // Closes every document (with its events; locks still held are dropped), then the process
    // has no manager.
    ~AcApDocManager() override;
    AcApDocManager(const AcApDocManager&) = delete;
    AcApDocManager& operator=(const AcApDocManager&) = delete;

    // The document the user works in; null when no document is open.
    AcApDocument* curDocument() const { return current_; }
    AcApDocument* mdiActiveDocument() const { return current_; }
    int documentCount() const { return static_cast<int>(documents_.size()); }
    // The open documents, in the order they were opened.
    std::vector<AcApDocument*> documents() const;
    bool isOpen(const AcApDocument* doc) const;

    // Makes doc current (events above). eOk when it is current already; eInvalidInput for a
    // document that is not open; eNotApplicable during an event.
    Acad::ErrorStatus activateDocument(AcApDocument* doc, bool passScript = false);

    // Adds a lock of the given mode (kAutoWrite, kWrite, kProtectedAutoWrite, kRead or kXWrite;
    // another mode is eInvalidInput) to doc; locks nest and every lock must be undone by one
    // unlockDocument. Command names are kept for the events; prompt has no effect (the host
    // never waits for another holder: there is only one thread). eNullObjectPointer for a null
    // doc, eInvalidInput for a document that is not open.
    Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* globalCmdName = nullptr,
                                   const ACHAR* localCmdName = nullptr, bool prompt = true);
    // Undoes the last lock of doc; eNotApplicable when doc holds none.
    Acad::ErrorStatus unlockDocument(AcApDocument* doc);
    // Whether any open document holds a lock (tests assert that none is left behind).
    bool anyDocumentLocked() const;

    // The reactor hears every event from now until it is removed; borrowed.
    void addReactor(AcApDocManagerReactor* reactor) { reactors_.add(reactor); }
    void removeReactor(AcApDocManagerReactor* reactor) { reactors_.remove(reactor); }

    // Host side. A new drawing with the default tables, named "DrawingN.dxf"; it becomes
    // current. Null during an event.
    AcApDocument* newDocument();
    // Host side. A drawing read from the file at path (the reader filled database); it becomes
    // current. Null during an event.
    AcApDocument* addDocument(std::unique_ptr<AcDbDatabase> database, std::u16string path);
    // Host side. Closes doc (events above). eLockViolation while doc is locked (its lock holder
    // is still working on it), eInvalidInput for a document that is not open, eNotApplicable
    // during an event.
    Acad::ErrorStatus closeDocument(AcApDocument* doc);

private:
    AcApDocument* add(std::unique_ptr<AcApDocument> doc);
    void makeCurrent(AcApDocument* doc);
    template <class Event>
    void notify(Event&& event);

    std::vector<std::unique_ptr<AcApDocument>> documents_;
    AcApDocument* current_ = nullptr;
    ap::ReactorList<AcApDocManagerReactor> reactors_;
    int notifying_ = 0;
    int drawingsMade_ = 0;
};

// The process's document manager, or null.
AcApDocManager* acDocManagerPtr();

inline constexpr ap::ServiceHandle<AcApDocManager, &acDocManagerPtr> acDocManager{};
