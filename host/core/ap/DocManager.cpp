// Documents, their activation, their locks and the events about them.
#include "host/core/ap/DocManager.h"

#include "host/core/ap/Text.h"
#include "host/core/db/Database.h"
#include "host/core/db/HostApplicationServices.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/rx/RxClass.h"

#include <algorithm>

namespace {

// Keeps the open drawings and walks each one through opening, activation, locking and closing,
// telling the reactors at every stage. The static pointer held here is what acDocManagerPtr()
// reads; the constructor sets it and the destructor clears it. Both ways of making a document end
// in add(), and makeCurrent() is the one place that moves the current document and the working
// database together. Operations that change the document list or the current document first check
// notifying_, so they cannot run from inside an event. Locks drive the undo journal: gaining and
// losing write access open and close a group.
AcApDocManager*& liveManager() {
    static AcApDocManager* manager = nullptr;
    return manager;
}

std::u16string numbered(int n) {
    return ap::concat({u"Drawing", ap::decimal(n), u".dxf"});
}

// What undo calls the changes made under a write lock: the command's name, or GROUP for an
// operation that names none (a palette's button).
std::u16string undoStepName(std::u16string_view command) {
    // One leading underscore goes: "_LINE" becomes "LINE", while "_" alone leaves nothing and so
    // becomes "GROUP".
    if (command.starts_with(u'_')) {
        command.remove_prefix(1);
    }
    return command.empty() ? std::u16string(u"GROUP") : std::u16string(command);
}

} // namespace

AcApDocManager* acDocManagerPtr() {
    return liveManager();
}

AcApDocManager::AcApDocManager() {
    if (liveManager() != nullptr) {
        acrx_abort(u"A document manager exists already");
    }
    liveManager() = this;
}

AcApDocManager::~AcApDocManager() {
    // Closing from the back shortens the list by one each turn. The locks must be cleared first,
    // because closeDocument refuses a locked document and the loop would then never end.
    while (!documents_.empty()) {
        AcApDocument* doc = documents_.back().get();
        doc->locks_.clear();
        closeDocument(doc);
    }
    liveManager() = nullptr;
}

template <class Event>
void AcApDocManager::notify(Event&& event) {
    // A counter and not a flag, since a reactor may lock a document and so start an event inside
    // an event: 0, 1, 2, 1, 0. The outer event still counts after the inner one returns.
    ++notifying_;
    reactors_.notify(event);
    --notifying_;
}

// The list is a copy, so a caller can open or close documents while walking it; the pointers in it
// stay owned by the manager.
std::vector<AcApDocument*> AcApDocManager::documents() const {
    std::vector<AcApDocument*> docs;
    docs.reserve(documents_.size());
    for (const auto& doc : documents_) {
        docs.push_back(doc.get());
    }
    return docs;
}

// Only addresses are compared and doc is never dereferenced, so the pointer of a document already
// closed may be passed and simply is not found.
bool AcApDocManager::isOpen(const AcApDocument* doc) const {
    return doc != nullptr && std::any_of(documents_.begin(), documents_.end(),
                                         [doc](const auto& d) { return d.get() == doc; });
}

void AcApDocManager::makeCurrent(AcApDocument* doc) {
    current_ = doc;
    acdbHostApplicationServices()->setWorkingDatabase(doc != nullptr ? doc->database() : nullptr);
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* doc, bool /*passScript*/) {
    if (!isOpen(doc)) {
        return Acad::eInvalidInput;
    }
    if (notifying_ > 0) {
        return Acad::eNotApplicable;
    }
    if (doc == current_) {
        return Acad::eOk;
    }
    if (AcApDocument* previous = current_) {
        notify([previous](AcApDocManagerReactor* r) { r->documentToBeDeactivated(previous); });
    }
    notify([doc](AcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
    makeCurrent(doc);
    notify([doc](AcApDocManagerReactor* r) { r->documentBecameCurrent(doc); });
    notify([doc](AcApDocManagerReactor* r) { r->documentActivated(doc); });
    return Acad::eOk;
}

AcApDocument* AcApDocManager::add(std::unique_ptr<AcApDocument> owned) {
    // The plain pointer remains good after owned is moved into the list: the move hands over
    // ownership, the document itself stays where it is.
    AcApDocument* doc = owned.get();
    // Writes from outside a command need the document's write lock, as in the CAD program.
    doc->database()->setWriteGuard(
        [doc] { return doc->isWriteLocked() ? Acad::eOk : Acad::eLockViolation; });
    // Sent before the document joins the list, so during this event isOpen(doc) is false,
    // documentCount() leaves it out and lockDocument refuses it.
    notify([doc](AcApDocManagerReactor* r) { r->documentCreateStarted(doc); });
    documents_.push_back(std::move(owned));
    if (AcApDocument* previous = current_) {
        notify([previous](AcApDocManagerReactor* r) { r->documentToBeDeactivated(previous); });
    }
    notify([doc](AcApDocManagerReactor* r) { r->documentToBeActivated(doc); });
    makeCurrent(doc);
    notify([doc](AcApDocManagerReactor* r) { r->documentBecameCurrent(doc); });
    notify([doc](AcApDocManagerReactor* r) { r->documentCreated(doc); });
    notify([doc](AcApDocManagerReactor* r) { r->documentActivated(doc); });
    return doc;
}

AcApDocument* AcApDocManager::newDocument() {
    // Checked before the counter below is raised, so a refused call uses up no drawing number.
    // Numbers are not reused either: after Drawing1 and Drawing2, closing Drawing2 still makes the
    // next one Drawing3.
    if (notifying_ > 0) {
        return nullptr;
    }
    auto database = std::make_unique<AcDbDatabase>(true);
    return add(std::unique_ptr<AcApDocument>(
        new AcApDocument(std::move(database), numbered(++drawingsMade_), false)));
}

AcApDocument* AcApDocManager::addDocument(std::unique_ptr<AcDbDatabase> database,
                                          std::u16string path) {
    if (notifying_ > 0 || database == nullptr) {
        return nullptr;
    }
    return add(std::unique_ptr<AcApDocument>(
        new AcApDocument(std::move(database), std::move(path), true)));
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* doc) {
    if (!isOpen(doc)) {
        return Acad::eInvalidInput;
    }
    if (notifying_ > 0) {
        return Acad::eNotApplicable;
    }
    if (doc->lockDepth() > 0) {
        return Acad::eLockViolation;
    }
    notify([doc](AcApDocManagerReactor* r) { r->documentToBeDestroyed(doc); });
    const bool wasCurrent = doc == current_;
    if (wasCurrent) {
        notify([doc](AcApDocManagerReactor* r) { r->documentToBeDeactivated(doc); });
        // The working database must be let go before the document that owns it is destroyed below.
        makeCurrent(nullptr);
    }
    const auto it = std::find_if(documents_.begin(), documents_.end(),
                                 [doc](const auto& d) { return d.get() == doc; });
    // The document leaves the list before it is destroyed, so no query can reach it while it is
    // being taken down.
    std::unique_ptr<AcApDocument> closing = std::move(*it);
    documents_.erase(it);
    // The name lives in the document, so it is copied for the event that follows the destruction.
    const std::u16string fileName = closing->fileName();
    closing.reset();
    notify([&fileName](AcApDocManagerReactor* r) { r->documentDestroyed(fileName.c_str()); });
    // With Drawing1, Drawing2 and Drawing3 open and Drawing2 current, closing Drawing2 makes
    // Drawing3 current; closing Drawing1 instead leaves Drawing2 current and sends no activation
    // events.
    if (wasCurrent && !documents_.empty()) {
        AcApDocument* next = documents_.back().get();
        notify([next](AcApDocManagerReactor* r) { r->documentToBeActivated(next); });
        makeCurrent(next);
        notify([next](AcApDocManagerReactor* r) { r->documentBecameCurrent(next); });
        notify([next](AcApDocManagerReactor* r) { r->documentActivated(next); });
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode,
                                               const ACHAR* globalCmdName,
                                               const ACHAR* /*localCmdName*/, bool /*prompt*/) {
    if (doc == nullptr) {
        return Acad::eNullObjectPointer;
    }
    if (!isOpen(doc) || !AcAp::isLockRequest(mode)) {
        return Acad::eInvalidInput;
    }
    const AcAp::DocLockMode before = doc->lockMode();
    const std::u16string command = globalCmdName != nullptr ? globalCmdName : u"";
    notify([&](AcApDocManagerReactor* r) {
        r->documentLockModeWillChange(doc, before, mode, before, command.c_str());
    });
    // Asked again after the event, since a reactor may have taken or undone locks during it.
    const bool wasWriting = doc->isWriteLocked();
    doc->locks_.push_back({mode, command});
    // Only the step from not writing to writing opens a group. A kRead followed by a kWrite opens
    // one at the kWrite; a second kWrite on top joins the group already open.
    if (!wasWriting && doc->isWriteLocked()) {
        doc->database()->undoJournal().beginGroup(undoStepName(command));
    }
    // The resulting mode can differ from the one asked for: a kRead taken over a kWrite leaves the
    // document at kWrite.
    const AcAp::DocLockMode after = doc->lockModeOf(doc->locks_.size());
    notify([&](AcApDocManagerReactor* r) {
        r->documentLockModeChanged(doc, before, after, doc->lockMode(), command.c_str());
    });
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
    if (doc == nullptr) {
        return Acad::eNullObjectPointer;
    }
    if (!isOpen(doc)) {
        return Acad::eInvalidInput;
    }
    if (doc->locks_.empty()) {
        return Acad::eNotApplicable;
    }
    const AcAp::DocLockMode before = doc->lockMode();
    // What the locks below the last one amount to: for kWrite with kXWrite on top, before is
    // kXWrite and after is kWrite.
    const AcAp::DocLockMode after = doc->lockModeOf(doc->locks_.size() - 1);
    // Copied because the pop below destroys the lock that holds the name, and the second event
    // still needs it.
    const std::u16string command = doc->locks_.back().globalCmdName;
    notify([&](AcApDocManagerReactor* r) {
        r->documentLockModeWillChange(doc, before, after, before, command.c_str());
    });
    // A reactor may have undone locks itself meanwhile.
    const bool wasWriting = doc->isWriteLocked();
    if (!doc->locks_.empty()) {
        doc->locks_.pop_back();
    }
    // Popping a kRead that lies over a kWrite keeps the group open; popping the kWrite itself,
    // with no other write lock left, ends it.
    if (wasWriting && !doc->isWriteLocked()) {
        doc->database()->undoJournal().endGroup();
    }
    notify([&](AcApDocManagerReactor* r) {
        r->documentLockModeChanged(doc, before, after, doc->lockMode(), command.c_str());
    });
    return Acad::eOk;
}

bool AcApDocManager::anyDocumentLocked() const {
    return std::any_of(documents_.begin(), documents_.end(),
                       [](const auto& doc) { return doc->lockDepth() > 0; });
}
