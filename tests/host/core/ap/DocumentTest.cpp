// Documents: the events of creating, activating and closing, reactor order, locks and the write
// guard, and the per-document data manager.
#include "HostCheck.h"
#include "host/core/ap/DataManager.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/HostApplicationServices.h"
#include "host/core/db/Line.h"
#include "host/core/db/Open.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace aptest {
namespace {

// Records every document event as "event title"; the creation and activation events also say
// what was current then ("created Drawing2.dxf cur=Drawing2.dxf").
class EventLog : public AcApDocManagerReactor {
public:
    // Holds the events since the last takeEvents call, oldest first.
    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;

    void documentCreateStarted(AcApDocument* doc) override { note("createStarted", doc); }
    void documentCreated(AcApDocument* doc) override { note("created", doc, true); }
    void documentToBeDestroyed(AcApDocument* doc) override {
        // The count shows whether the closing document is still listed at this moment. The closing
        // tests expect it to be: closing one of three documents gives count=3.
        note("toBeDestroyed", doc, false, true);
    }
    // Only a file name arrives here, so the text is built without note, which needs a document to
    // ask for its title.
    void documentDestroyed(const ACHAR* fileName) override { add("destroyed " + utf8(fileName)); }
    void documentBecameCurrent(AcApDocument* doc) override { note("becameCurrent", doc); }
    void documentToBeActivated(AcApDocument* doc) override { note("toBeActivated", doc); }
    void documentToBeDeactivated(AcApDocument* doc) override { note("toBeDeactivated", doc); }
    void documentActivated(AcApDocument* doc) override { note("activated", doc, true); }
    void documentLockModeChanged(AcApDocument* doc, AcAp::DocLockMode previous,
                                 AcAp::DocLockMode mine, AcAp::DocLockMode,
                                 const ACHAR* command) override {
        // The modes are written as their enum numbers: a write lock on an unlocked document reads
        // 2->4, and undoing it 4->2.
        add("lockChanged " + utf8(doc->docTitle()) + " " + std::to_string(previous) + "->" +
            std::to_string(mine) + " " + utf8(command));
    }

private:
    void add(const std::string& event) {
        events.push_back(event);
        if (onEvent) {
            onEvent(event);
        }
    }
    // Builds the text from the document's title and, when asked, from the manager's state at the
    // moment of the event. The tests compare whole strings, so changing a flag or the wording here
    // changes every expected list that names the event.
    void note(const char* what, AcApDocument* doc, bool withCurrent = false,
              bool withCount = false) {
        std::string event = std::string(what) + " " + utf8(doc->docTitle());
        if (withCurrent) {
            AcApDocument* cur = acDocManager->curDocument();
            // The working database has to follow the current document. If it lags behind, or if no
            // document is current, the suffix below makes the event differ from every expected
            // text.
            const bool working =
                cur != nullptr &&
                acdbHostApplicationServices()->workingDatabase() == cur->database();
            event += " cur=" + (cur != nullptr ? utf8(cur->docTitle()) : "none") +
                     (working ? "" : " (working database differs)");
        }
        if (withCount) {
            event += " count=" + std::to_string(acDocManager->documentCount());
        }
        add(event);
    }
};

using Events = std::vector<std::string>;

// Registers one log with the host's document manager around each test, so a test sees all events
// from its first document on. A test calls takeEvents to drop the events of its preparation and
// again to compare those of the step it checks.
class DocumentTest : public HostTest {
protected:
    void SetUp() override { docs().addReactor(&log_); }
    void TearDown() override {
        // log_ belongs to this derived fixture and is destroyed before the base's host_. A manager
        // still holding its address could call a dead reactor while it shuts down.
        docs().removeReactor(&log_);
        HostTest::TearDown();
    }
    AcApDocManager& docs() { return app().documents(); }
    // Hands over the events and leaves the log empty, so the next comparison starts from nothing.
    Events takeEvents() { return std::exchange(log_.events, {}); }

    EventLog log_;
};

// Checks the full order of events. The created event comes after becameCurrent and before
// activated, so a reactor that handles it already finds the new document as curDocument and its
// database as the working one.
TEST_F(DocumentTest, CreatingMakesTheNewDocumentCurrentBeforeDocumentCreated) {
    AcApDocument* first = docs().newDocument();
    EXPECT_EQ(takeEvents(),
              (Events{"createStarted Drawing1.dxf", "toBeActivated Drawing1.dxf",
                      "becameCurrent Drawing1.dxf", "created Drawing1.dxf cur=Drawing1.dxf",
                      "activated Drawing1.dxf cur=Drawing1.dxf"}));
    // This time a document is already current, so its toBeDeactivated comes in between
    // createStarted and the activation of the new one.
    AcApDocument* second = docs().newDocument();
    EXPECT_EQ(takeEvents(), (Events{"createStarted Drawing2.dxf", "toBeDeactivated Drawing1.dxf",
                                    "toBeActivated Drawing2.dxf", "becameCurrent Drawing2.dxf",
                                    "created Drawing2.dxf cur=Drawing2.dxf",
                                    "activated Drawing2.dxf cur=Drawing2.dxf"}));
    EXPECT_EQ(docs().documentCount(), 2);
    EXPECT_EQ(docs().curDocument(), second);
    EXPECT_EQ(docs().documents(), (std::vector<AcApDocument*>{first, second}));
    EXPECT_FALSE(second->isNamedDrawing());
    // Run here as well as in TearDown, so that a leftover is reported with the step that caused
    // it.
    expectClean("after creating");
}

TEST_F(DocumentTest, ActivatingSendsTheActivationEventsOnlyOnAChange) {
    AcApDocument* first = docs().newDocument();
    docs().newDocument();
    // Drops the events of the two creations; only those of the activation below are compared.
    takeEvents();
    EXPECT_EQ(docs().activateDocument(first), Acad::eOk);
    EXPECT_EQ(takeEvents(),
              (Events{"toBeDeactivated Drawing2.dxf", "toBeActivated Drawing1.dxf",
                      "becameCurrent Drawing1.dxf", "activated Drawing1.dxf cur=Drawing1.dxf"}));
    // Activating the current document succeeds but sends nothing.
    EXPECT_EQ(docs().activateDocument(first), Acad::eOk);
    EXPECT_EQ(takeEvents(), Events{});
    EXPECT_EQ(docs().activateDocument(nullptr), Acad::eInvalidInput);
    expectClean("after activating");
}

// Three documents are needed to tell the successor rule: after Drawing2 closes, Drawing3 becomes
// current and not Drawing1, the last in the list and not the first. The old document is reported
// destroyed before the next one is announced.
TEST_F(DocumentTest, ClosingTheCurrentDocumentActivatesTheLastRemainingOne) {
    docs().newDocument();
    AcApDocument* second = docs().newDocument();
    AcApDocument* third = docs().newDocument();
    // Creating the third document made it current, so the second has to be activated again or its
    // closing would be the case of a non-current document.
    ASSERT_EQ(docs().activateDocument(second), Acad::eOk);
    takeEvents();
    EXPECT_EQ(docs().closeDocument(second), Acad::eOk);
    EXPECT_EQ(takeEvents(),
              (Events{"toBeDestroyed Drawing2.dxf count=3", "toBeDeactivated Drawing2.dxf",
                      "destroyed Drawing2.dxf", "toBeActivated Drawing3.dxf",
                      "becameCurrent Drawing3.dxf", "activated Drawing3.dxf cur=Drawing3.dxf"}));
    EXPECT_EQ(docs().curDocument(), third);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), third->database());
    EXPECT_EQ(docs().closeDocument(second), Acad::eInvalidInput) << "closed already";
    expectClean("after closing");
}

// With no successor the events stop at destroyed: no activation follows, and both the current
// document and the working database become null.
TEST_F(DocumentTest, TheLastDocumentClosingIsStillCountedAndLeavesNoCurrentDocument) {
    AcApDocument* only = docs().newDocument();
    takeEvents();
    EXPECT_EQ(docs().closeDocument(only), Acad::eOk);
    EXPECT_EQ(takeEvents(), (Events{"toBeDestroyed Drawing1.dxf count=1",
                                    "toBeDeactivated Drawing1.dxf", "destroyed Drawing1.dxf"}));
    EXPECT_EQ(docs().documentCount(), 0);
    EXPECT_EQ(docs().curDocument(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

// Closing a document in the background sends just the two destruction events, with no deactivation
// or activation, because the current document does not change.
TEST_F(DocumentTest, ClosingANonCurrentDocumentKeepsTheCurrentOne) {
    AcApDocument* first = docs().newDocument();
    AcApDocument* second = docs().newDocument();
    takeEvents();
    EXPECT_EQ(docs().closeDocument(first), Acad::eOk);
    EXPECT_EQ(takeEvents(),
              (Events{"toBeDestroyed Drawing1.dxf count=2", "destroyed Drawing1.dxf"}));
    EXPECT_EQ(docs().curDocument(), second);
}

// A reactor that does something to the others in the middle of an event.
class Meddler : public AcApDocManagerReactor {
public:
    std::function<void()> onActivated;
    int activations = 0;
    void documentActivated(AcApDocument*) override {
        // Counted before the callback, so the count holds even when onActivated is empty.
        ++activations;
        if (onActivated) {
            onActivated();
        }
    }
};

TEST_F(DocumentTest, ReactorsHearEventsInTheOrderTheyWereAdded) {
    Meddler first;
    Meddler second;
    std::vector<int> order;
    first.onActivated = [&] {
        order.push_back(1);
    };
    second.onActivated = [&] {
        order.push_back(2);
    };
    docs().addReactor(&first);
    docs().addReactor(&second);
    // If the manager kept the duplicate, the order below would be 1, 2, 1 instead of 1, 2.
    docs().addReactor(&first); // once only
    docs().newDocument();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The reactors are locals and the manager outlives the test body, so both must be taken out
    // before they go out of scope.
    docs().removeReactor(&first);
    docs().removeReactor(&second);
}

// The remover is added first, so on the first activation it takes out the reactor that is next in
// line for the same event. A manager that walked a copy of its list without checking it again
// would still call that one.
TEST_F(DocumentTest, AReactorRemovedDuringAnEventIsNotCalledAfterwards) {
    Meddler remover;
    Meddler removed;
    remover.onActivated = [&] {
        // Runs on both activations, so the second time it removes a reactor that is already gone.
        docs().removeReactor(&removed);
    };
    docs().addReactor(&remover);
    docs().addReactor(&removed);
    docs().newDocument();
    docs().newDocument();
    EXPECT_EQ(remover.activations, 2);
    EXPECT_EQ(removed.activations, 0);
    docs().removeReactor(&remover);
}

// The reactor added in the middle of the first activation must not hear that same event, so its
// count stays 0 until the second document brings it to 1.
TEST_F(DocumentTest, AReactorAddedDuringAnEventHearsTheNextOne) {
    Meddler adder;
    Meddler added;
    adder.onActivated = [&] {
        docs().addReactor(&added);
    };
    docs().addReactor(&adder);
    docs().newDocument();
    EXPECT_EQ(added.activations, 0);
    // Stops the adder from registering the other reactor again; from here on it just counts.
    adder.onActivated = nullptr;
    docs().newDocument();
    EXPECT_EQ(added.activations, 1);
    docs().removeReactor(&adder);
    docs().removeReactor(&added);
}

// During an event, creating returns null and activating and closing answer eNotApplicable, so the
// list and the current document cannot change under the running notification. Locking stays
// allowed.
TEST_F(DocumentTest, DocumentsCannotBeMadeActivatedOrClosedDuringAnEvent) {
    AcApDocument* first = docs().newDocument();
    Meddler meddler;
    std::vector<Acad::ErrorStatus> statuses;
    // Starts as a real document, so the null checked below proves that the callback ran and that
    // the creation inside it was refused.
    AcApDocument* made = first;
    meddler.onActivated = [&] {
        made = docs().newDocument();
        statuses.push_back(docs().activateDocument(first));
        statuses.push_back(docs().closeDocument(first));
        // The lock and its undo form a pair, so the document ends at depth zero and passes the
        // final check.
        statuses.push_back(docs().lockDocument(first, AcAp::kRead));
        statuses.push_back(docs().unlockDocument(first));
    };
    docs().addReactor(&meddler);
    // Its activation triggers the callback. The count of 2 below is the first document and this
    // one, without the one refused inside the event.
    docs().newDocument();
    docs().removeReactor(&meddler);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(statuses, (std::vector<Acad::ErrorStatus>{Acad::eNotApplicable, Acad::eNotApplicable,
                                                        Acad::eOk, Acad::eOk}));
    EXPECT_EQ(docs().documentCount(), 2);
    expectClean("after the meddling");
}

TEST_F(DocumentTest, LocksNestAndTheStrongestModeIsTheDocumentsMode) {
    AcApDocument* doc = docs().newDocument();
    EXPECT_EQ(doc->lockMode(), AcAp::kNotLocked);
    // The rows form one sequence: each starts from the locks the rows before it left, so adding,
    // removing or moving a row changes what the later ones must expect.
    struct Step {
        const char* name;
        bool lock;
        // Used by the locking rows alone. Unlocking takes no mode, so the undo rows hold kNone as
        // a filler.
        AcAp::DocLockMode mode;
        Acad::ErrorStatus status;
        // The strongest of the locks held, not the latest. With read, write and auto write nested,
        // it stays kWrite at depth 3, since auto write is the weaker of the last two.
        AcAp::DocLockMode after;
        std::size_t depth;
    } const steps[] = {
        {"read", true, AcAp::kRead, Acad::eOk, AcAp::kRead, 1},
        {"write inside read", true, AcAp::kWrite, Acad::eOk, AcAp::kWrite, 2},
        {"auto write inside", true, AcAp::kAutoWrite, Acad::eOk, AcAp::kWrite, 3},
        {"exclusive inside", true, AcAp::kXWrite, Acad::eOk, AcAp::kXWrite, 4},
        {"not a request", true, AcAp::kNotLocked, Acad::eInvalidInput, AcAp::kXWrite, 4},
        {"none", true, AcAp::kNone, Acad::eInvalidInput, AcAp::kXWrite, 4},
        {"undo exclusive", false, AcAp::kNone, Acad::eOk, AcAp::kWrite, 3},
        {"undo auto write", false, AcAp::kNone, Acad::eOk, AcAp::kWrite, 2},
        {"undo write", false, AcAp::kNone, Acad::eOk, AcAp::kRead, 1},
        {"undo read", false, AcAp::kNone, Acad::eOk, AcAp::kNotLocked, 0},
        {"undo with no lock", false, AcAp::kNone, Acad::eNotApplicable, AcAp::kNotLocked, 0},
    };
    for (const Step& s : steps) {
        // An undo takes back the latest lock: after the exclusive one goes, the mode falls from
        // kXWrite to kWrite and the depth from 4 to 3. A refused request changes neither.
        const Acad::ErrorStatus status =
            s.lock ? docs().lockDocument(doc, s.mode) : docs().unlockDocument(doc);
        EXPECT_EQ(status, s.status) << s.name;
        EXPECT_EQ(doc->lockMode(), s.after) << s.name;
        EXPECT_EQ(doc->lockDepth(), s.depth) << s.name;
        // There is a single document, so the manager's answer must agree with that document's
        // depth.
        EXPECT_EQ(docs().anyDocumentLocked(), s.depth > 0) << s.name;
    }
    EXPECT_EQ(docs().lockDocument(nullptr, AcAp::kWrite), Acad::eNullObjectPointer);
    EXPECT_EQ(docs().unlockDocument(nullptr), Acad::eNullObjectPointer);
    expectClean("after the locks");
}

// The command name is given to lockDocument alone, yet the event of the undo carries it too: the
// lock has to remember its name until it is undone.
TEST_F(DocumentTest, LockChangesAreReportedWithTheCommandName) {
    AcApDocument* doc = docs().newDocument();
    takeEvents();
    ASSERT_EQ(docs().lockDocument(doc, AcAp::kWrite, u"GETDATA"), Acad::eOk);
    ASSERT_EQ(docs().unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(takeEvents(), (Events{"lockChanged Drawing1.dxf 2->4 GETDATA",
                                    "lockChanged Drawing1.dxf 4->2 GETDATA"}));
}

// The refused closing must leave the document open and usable; once the lock is undone, the same
// call succeeds.
TEST_F(DocumentTest, ALockedDocumentCannotBeClosed) {
    AcApDocument* doc = docs().newDocument();
    ASSERT_EQ(docs().lockDocument(doc, AcAp::kWrite), Acad::eOk);
    EXPECT_EQ(docs().closeDocument(doc), Acad::eLockViolation);
    EXPECT_TRUE(docs().isOpen(doc));
    ASSERT_EQ(docs().unlockDocument(doc), Acad::eOk);
    EXPECT_EQ(docs().closeDocument(doc), Acad::eOk);
}

// Opens model space for write and appends a line; the status of the first step that failed.
Acad::ErrorStatus appendLine(AcDbDatabase* database) {
    AcDbBlockTableRecord* model = nullptr;
    Acad::ErrorStatus status = acdbOpenObject(model, database->modelSpaceId(), AcDb::kForWrite);
    if (status != Acad::eOk) {
        return status;
    }
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    // On success the database owns the line and it is only closed. On failure it still belongs to
    // this function, which must delete it.
    status = model->appendAcDbEntity(line);
    if (status == Acad::eOk) {
        line->close();
    } else {
        delete line;
    }
    // Closed on both paths, because a record left open would count in numOpenObjects and fail
    // expectClean.
    model->close();
    return status;
}

// Returns 0 for an empty model space and also when it cannot be opened. The test below calls it
// with no lock held, so reading must not need one.
std::size_t modelSpaceCount(AcDbDatabase* database) {
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        return 0;
    }
    const std::size_t count = model->entityIds().size();
    model->close();
    return count;
}

// Each case tries the same write under a different lock. No lock and a read lock are refused with
// eLockViolation, and the three write modes let it through.
TEST_F(DocumentTest, WritingNeedsAWriteLockOutsideCommands) {
    AcApDocument* doc = docs().newDocument();
    AcDbDatabase* database = doc->database();
    struct Case {
        const char* name;
        AcAp::DocLockMode lock; // kNone: no lock
        Acad::ErrorStatus expected;
    } const cases[] = {
        {"no lock", AcAp::kNone, Acad::eLockViolation},
        {"read lock", AcAp::kRead, Acad::eLockViolation},
        {"write lock", AcAp::kWrite, Acad::eOk},
        {"exclusive lock", AcAp::kXWrite, Acad::eOk},
        {"auto write lock", AcAp::kAutoWrite, Acad::eOk},
    };
    std::size_t written = 0;
    for (const Case& c : cases) {
        if (c.lock != AcAp::kNone) {
            ASSERT_EQ(docs().lockDocument(doc, c.lock), Acad::eOk) << c.name;
        }
        EXPECT_EQ(appendLine(database), c.expected) << c.name;
        // Counts the lines that should have been stored, three for this table. Comparing the total
        // at the end catches a refused write that stored its line anyway.
        written += c.expected == Acad::eOk ? 1 : 0;
        if (c.lock != AcAp::kNone) {
            ASSERT_EQ(docs().unlockDocument(doc), Acad::eOk) << c.name;
        }
        expectClean(c.name);
    }
    EXPECT_EQ(modelSpaceCount(database), written);
}

// The command's handler is a plain function: it reaches its test through this.
std::function<void()> g_handler;
// The command table takes a plain function pointer, which a lambda with captures cannot become.
// g_handler must be set before the command runs, since calling an empty std::function throws.
void runHandler() {
    g_handler();
}

// Registers the same probe command with one flag after another and looks from inside the handler
// at the lock and at what a write returns. Modal and transparent commands get an auto write lock;
// the session and no-internal-lock flags leave the document unlocked, so their writes are refused.
TEST_F(DocumentTest, ACommandRunsUnderTheLockItsFlagsAskForAndUndoesIt) {
    AcApDocument* doc = docs().newDocument();
    struct Case {
        const char* name;
        Adesk::Int32 flags;
        AcAp::DocLockMode during;
        Acad::ErrorStatus write;
    } const cases[] = {
        {"modal", ACRX_CMD_MODAL, AcAp::kAutoWrite, Acad::eOk},
        {"transparent", ACRX_CMD_TRANSPARENT, AcAp::kAutoWrite, Acad::eOk},
        {"read lock", ACRX_CMD_DOCREADLOCK, AcAp::kRead, Acad::eLockViolation},
        {"exclusive lock", ACRX_CMD_DOCEXCLUSIVELOCK, AcAp::kXWrite, Acad::eOk},
        {"session", ACRX_CMD_SESSION, AcAp::kNotLocked, Acad::eLockViolation},
        {"no internal lock", ACRX_CMD_NOINTERNALLOCK, AcAp::kNotLocked, Acad::eLockViolation},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(app().commands().addCommand(u"T", u"_PROBE", u"probe", c.flags, &runHandler),
                  Acad::eOk);
        // These starting values match no row of the table, so a handler that never ran fails the
        // checks.
        AcAp::DocLockMode during = AcAp::kNone;
        Acad::ErrorStatus write = Acad::eNotImplemented;
        const AcEdCommand* active = nullptr;
        // Captures this pass's locals by reference, so each pass has to set its own handler.
        g_handler = [&] {
            during = doc->lockMode();
            write = appendLine(doc->database());
            active = app().commands().activeCommand();
        };
        EXPECT_EQ(app().runCommand(u"probe"), ap::CommandResult::Done) << c.name;
        EXPECT_EQ(during, c.during) << c.name;
        EXPECT_EQ(write, c.write) << c.name;
        EXPECT_NE(active, nullptr) << c.name << ": the stack marks the running command";
        EXPECT_EQ(app().commands().activeDepth(), 0u) << c.name;
        expectClean(c.name);
        // The next pass adds the command under the same names with other flags, so the group must
        // go first.
        ASSERT_EQ(app().commands().removeGroup(u"T"), Acad::eOk);
    }
    // Drops the handler, whose captured locals no longer exist.
    g_handler = nullptr;
}

// The exception passes through runCommand to the caller, so the lock and the mark of the running
// command must be undone while the stack unwinds, not by code that follows the handler's return.
TEST_F(DocumentTest, ACommandThatThrowsStillUndoesItsLockAndItsMark) {
    AcApDocument* doc = docs().newDocument();
    ASSERT_EQ(app().commands().addCommand(u"T", u"_THROWS", u"throws", ACRX_CMD_MODAL, &runHandler),
              Acad::eOk);
    g_handler = [] {
        throw std::runtime_error("from a module");
    };
    EXPECT_THROW(app().runCommand(u"throws"), std::runtime_error);
    g_handler = nullptr;
    EXPECT_EQ(doc->lockDepth(), 0u);
    EXPECT_EQ(app().commands().activeDepth(), 0u);
    expectClean("after the exception");
}

struct Record {
    // Not zero, so a default-constructed record can be told from one that is merely zeroed.
    int value = 7;
};

// Records appear on first access and go when their document closes. The values 2 and 1 mark the
// second and the first document, so a mix-up between them shows at once.
TEST_F(DocumentTest, TheDataManagerKeepsOneRecordPerDocumentUntilItCloses) {
    AcApDataManager<Record> store;
    AcApDocument* first = docs().newDocument();
    AcApDocument* second = docs().newDocument();
    // The second document is current, so this creates its record.
    EXPECT_EQ(store.docData().value, 7) << "defaults";
    store.docData().value = 2;
    EXPECT_EQ(store.docData(second).value, 2) << "docData() is the current document's";
    Record& firstRecord = store.docData(first);
    EXPECT_EQ(firstRecord.value, 7);
    firstRecord.value = 1;
    EXPECT_EQ(store.recordCount(), 2u);

    ASSERT_EQ(docs().closeDocument(second), Acad::eOk);
    EXPECT_EQ(store.recordCount(), 1u);
    // Closing the second document made the first current, so docData() without an argument now
    // finds the value 1 written through firstRecord.
    EXPECT_EQ(store.docData().value, 1) << "first is current now; its record is untouched";
    AcApDocument* third = docs().newDocument();
    EXPECT_EQ(store.docData(third).value, 7) << "a new document starts with the defaults";
}

// Uses no fixture because the data manager has to be built before any application exists and
// destroyed after the last one is gone. It compares one that found a document manager when it was
// built with one that did not.
TEST(DataManagerTest, AttachesOnlyToAManagerThatExistsAndDetachesWhileOneExists) {
    auto orphan = std::make_unique<AcApDataManager<Record>>();
    // This access already creates a record, kept under no document; it is one of the two counted
    // below.
    EXPECT_EQ(orphan->docData().value, 7) << "no manager: the record of no document";
    {
        ap::Application app(ap::HostIdentity{});
        // Declared after app, so it is destroyed first and can still detach from the living
        // manager.
        AcApDataManager<Record> attached;
        AcApDocument* doc = app.documents().newDocument();
        attached.docData(doc).value = 3;
        // Storing works without being attached, but the closing below is not heard, so this record
        // stays beside the one of no document.
        orphan->docData(doc).value = 4;
        ASSERT_EQ(app.documents().closeDocument(doc), Acad::eOk);
        EXPECT_EQ(attached.recordCount(), 0u) << "attached: the record went with its document";
        EXPECT_EQ(orphan->recordCount(), 2u) << "not attached: it heard nothing";
    }
    orphan.reset(); // no manager any more: nothing to detach from
    EXPECT_EQ(acDocManager, nullptr);
}

} // namespace
} // namespace aptest
