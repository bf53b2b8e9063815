// db::UndoJournal: a database's record of its changes, in steps that are undone and redone.
#pragma once

#include "host/core/db/Handle.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/ObjectId.h"
#include "host/core/rx/ErrorStatus.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

class AcDbDatabase;
class AcDbObject;

namespace db {

struct ObjectStub;

// Where the database put an object it added: the list it joined.
enum class Place : std::uint8_t {
    block,     // the entities of its block
    table,     // the records of its symbol table
    keptChild, // the children of a kept-as-read object
    keptTable, // the database's kept tables
    objects,   // the database's OBJECTS section
};

// The database tells its journal of every change as it is made, and the journal keeps what it
// needs to take the change back and to make it again:
// - an object's first change within a group (a setter asks assertWriteEnabled): a copy of its
//   state before (AcRxObject::clone), restored by copyFrom; objects added within the group and
//   not yet past a savepoint need none, since undoing the group removes them;
// - erasing and unerasing: the flag;
// - an object added (appended, a table record, an object of a reader): it leaves its list, its
//   handle is free again and the handle seed goes back, as long as nothing else took a handle
//   meanwhile;
// - a handle given late to a table that had none, the current layer and text style, and the
//   header variables the database keeps as read (all of them, at their first change).
//
// Changes are recorded only while a group is open. Groups nest; the outermost one makes one
// step, named when it begins (the document layer opens one for every write lock, so a
// command's or a palette operation's changes are one step). A step that recorded nothing is
// dropped; one that did becomes the last to undo and forgets what could be redone (the objects
// added by the steps that can no longer be redone are freed; their ids stay valid and name an
// erased object that cannot be opened). Marks between steps let several be undone at once.
//
// Undo and redo restore the database's state through its own bookkeeping (no open, no write
// guard): the objects of the steps must all be closed, and no object of the database may be
// open. A drawing undone and redone is the same drawing: the same objects, states, order and
// handles.
class UndoJournal {
public:
    explicit UndoJournal(AcDbDatabase& database);
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    void beginGroup(std::u16string_view name);
    // Ends the innermost group; nothing when none is open.
    void endGroup();
    std::size_t groupDepth() const { return depth_; }
    // A group is open and no step is being undone or redone.
    bool isRecording() const { return depth_ > 0 && !replaying_; }

    // Within the open group: the point that rollBackTo returns to (the number of changes it
    // holds so far); 0 when no group is open. Changes after it are recorded anew.
    std::size_t savepoint();
    // Takes back, newest first, the open group's changes after the savepoint (the objects they
    // touched must be closed); the group stays open. Objects it added are freed.
    void rollBackTo(std::size_t savepoint);

    // A mark after the last step.
    void mark();
    bool hasMark() const;
    // Steps that undo (marks not counted) and steps that redo.
    std::size_t undoSteps() const;
    std::size_t redoSteps() const { return undone_.size(); }
    // Undoes the last step (dropping the marks after it) and gives its name. eNotApplicable
    // when there is none, or while the open group holds changes; eWasOpenedForWrite while an
    // object of the database is open.
    Acad::ErrorStatus undo(std::u16string& name);
    // Undoes steps back to the last mark, which goes too, or every step when there is none;
    // names gets their names, the last undone first, and markFound says which it was. The
    // statuses of undo (eNotApplicable: nothing at all to undo).
    Acad::ErrorStatus undoToMark(std::vector<std::u16string>& names, bool& markFound);
    // Redoes the step undone last and gives its name; the statuses of undo.
    Acad::ErrorStatus redo(std::u16string& name);
    // Forgets every step and mark (the open group too).
    void clear();

    // How many changes the journal holds (steps, undone steps and the open group).
    std::size_t changeCount() const;

    // The database's notices of its changes (host side, from the database itself).
    void objectToBeModified(ObjectStub& stub);
    void erasedChanged(ObjectStub& stub, bool erased);
    void added(ObjectStub& stub, Place place, AcDbHandle seedBefore, AcDbHandle seedAfter);
    void handleGiven(ObjectStub& stub, AcDbHandle seedBefore, AcDbHandle seedAfter);
    void currentLayerChanged(AcDbObjectId before, AcDbObjectId after);
    void currentTextStyleChanged(AcDbObjectId before, AcDbObjectId after);
    void headerToBeChanged(const HeaderVariables& header);

private:
    // The object's state: before the change in a step to undo, after it in one to redo.
    struct Modified {
        ObjectStub* stub;
        std::unique_ptr<AcDbObject> state;
    };
    struct Erased {
        ObjectStub* stub;
        bool erased; // the flag the change set
    };
    struct Added {
        ObjectStub* stub;
        AcDbHandle seedBefore;
        AcDbHandle seedAfter;
        Place place;
    };
    struct HandleGiven {
        ObjectStub* stub;
        AcDbHandle handle;
        AcDbHandle seedBefore;
        AcDbHandle seedAfter;
    };
    struct CurrentRecord {
        bool textStyle; // $TEXTSTYLE, else $CLAYER
        AcDbObjectId before;
        AcDbObjectId after;
    };
    // The kept header variables: before the change in a step to undo, after it in one to redo.
    struct Header {
        std::vector<HeaderVariables::Variable> variables;
    };
    using Change = std::variant<Modified, Erased, Added, HandleGiven, CurrentRecord, Header>;

    struct Step {
        std::u16string name;
        std::vector<Change> changes;
        bool isMark = false;
    };

    void record(Change change);
    Acad::ErrorStatus canReplay() const;
    void revert(Change& change);
    void replay(Change& change);
    void revertStep(Step& step);
    void swapHeader(Header& header);
    // Forgets the steps that redo, freeing the objects they had added.
    void forgetRedo();
    void freeAdded(Step& step);

    AcDbDatabase& database_;
    std::vector<Step> done_;
    std::vector<Step> undone_;
    Step open_;
    std::size_t depth_ = 0;
    bool replaying_ = false;
    // The open group could not keep a change (an object of a class that cannot be copied):
    // neither it nor anything before it can be undone.
    bool broken_ = false;
    // The objects whose state the open group holds since its last savepoint (or which it added).
    std::unordered_set<const ObjectStub*> touched_;
    bool headerTouched_ = false;
};

} // namespace db
