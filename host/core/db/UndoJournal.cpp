// The undo journal: recording changes in groups, and undoing and redoing steps.
#include "host/core/db/UndoJournal.h"

#include "host/core/db/Database.h"
#include "host/core/db/Object.h"
#include "host/core/db/ObjectStub.h"
#include "host/core/db/Overloaded.h"

#include <utility>

namespace db {
namespace {

// Changes reported by the database gather in an open step, which joins the done list when the
// outermost group ends; undo and redo then move steps between the done and undone lists. A step is
// reverted from its last change to its first and replayed from first to last, as later changes
// rest on earlier ones. Meanwhile a flag keeps notices from being recorded as new changes. Object
// states and header variables are exchanged with the live ones, so one record serves both
// directions.
std::unique_ptr<AcDbObject> cloneOf(const AcDbObject& object) {
    return std::unique_ptr<AcDbObject>(AcDbObject::cast(object.clone()));
}

} // namespace

UndoJournal::UndoJournal(AcDbDatabase& database) : database_(database) {}

UndoJournal::~UndoJournal() = default;

void UndoJournal::beginGroup(std::u16string_view name) {
    // Only the outermost call starts a step; a nested group adds its changes to that step and its
    // own name is dropped.
    if (depth_++ == 0) {
        open_ = Step{std::u16string(name), {}, false};
        touched_.clear();
        headerTouched_ = false;
        broken_ = false;
    }
}

void UndoJournal::endGroup() {
    // The first test keeps a call without a group from wrapping the unsigned depth below 0. At
    // depth 2 the count falls to 1 and the step stays open.
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    touched_.clear();
    headerTouched_ = false;
    Step closed = std::exchange(open_, Step());
    if (broken_) {
        // What the group could not keep cannot be undone, nor anything before it. Its own
        // additions stay in the drawing.
        broken_ = false;
        clear();
        return;
    }
    // Returning before forgetRedo lets a group that changed nothing leave the undone steps
    // available.
    if (closed.changes.empty()) {
        return;
    }
    forgetRedo();
    // A large step (ERASE ALL of a terrain) keeps no spare room.
    closed.changes.shrink_to_fit();
    done_.push_back(std::move(closed));
}

// Forgetting what was touched makes the next change of an object store a fresh state. An object
// changed both before and after the savepoint then has two states, and rollBackTo takes back only
// the second.
std::size_t UndoJournal::savepoint() {
    touched_.clear();
    headerTouched_ = false;
    return depth_ > 0 ? open_.changes.size() : 0;
}

void UndoJournal::rollBackTo(std::size_t savepoint) {
    if (depth_ == 0) {
        return;
    }
    replaying_ = true;
    while (open_.changes.size() > savepoint) {
        Change& change = open_.changes.back();
        revert(change);
        // The record is dropped just below and cannot be redone, so the object it added goes too;
        // revert has already detached it from its list.
        if (const auto* added = std::get_if<Added>(&change)) {
            database_.release(*added->stub);
        }
        open_.changes.pop_back();
    }
    replaying_ = false;
    // The states behind these entries may just have been dropped, so an object that changes again
    // must be recorded again.
    touched_.clear();
    headerTouched_ = false;
}

// Inside an open group the mark lands before that group's step, which joins the list only when the
// group ends. The undone steps are left alone.
void UndoJournal::mark() {
    done_.push_back(Step{u"", {}, true});
}

bool UndoJournal::hasMark() const {
    for (const Step& step : done_) {
        if (step.isMark) {
            return true;
        }
    }
    return false;
}

std::size_t UndoJournal::undoSteps() const {
    std::size_t steps = 0;
    for (const Step& step : done_) {
        steps += step.isMark ? 0 : 1;
    }
    return steps;
}

Acad::ErrorStatus UndoJournal::canReplay() const {
    // A group that has recorded nothing yet does not stand in the way, so undo can be called from
    // within one.
    if (depth_ > 0 && !open_.changes.empty()) {
        return Acad::eNotApplicable;
    }
    if (database_.numOpenObjects() > 0) {
        return Acad::eWasOpenedForWrite;
    }
    return Acad::eOk;
}

Acad::ErrorStatus UndoJournal::undo(std::u16string& name) {
    const Acad::ErrorStatus status = canReplay();
    if (status != Acad::eOk) {
        return status;
    }
    // Steps are counted because done_ may hold nothing but marks. Once one is known to exist, the
    // loop below must meet it before the list runs out.
    if (undoSteps() == 0) {
        return Acad::eNotApplicable;
    }
    while (done_.back().isMark) {
        done_.pop_back();
    }
    Step step = std::move(done_.back());
    done_.pop_back();
    revertStep(step);
    name = step.name;
    undone_.push_back(std::move(step));
    return Acad::eOk;
}

Acad::ErrorStatus UndoJournal::undoToMark(std::vector<std::u16string>& names, bool& markFound) {
    names.clear();
    markFound = false;
    const Acad::ErrorStatus status = canReplay();
    if (status != Acad::eOk) {
        return status;
    }
    if (done_.empty()) {
        return Acad::eNotApplicable;
    }
    while (!done_.empty()) {
        Step step = std::move(done_.back());
        done_.pop_back();
        // The mark is already off the list and is not put among the undone steps, so redo does not
        // bring it back. With A, mark, B, C the names are C, B, and A stays done.
        if (step.isMark) {
            markFound = true;
            break;
        }
        revertStep(step);
        names.push_back(step.name);
        undone_.push_back(std::move(step));
    }
    return Acad::eOk;
}

Acad::ErrorStatus UndoJournal::redo(std::u16string& name) {
    const Acad::ErrorStatus status = canReplay();
    if (status != Acad::eOk) {
        return status;
    }
    if (undone_.empty()) {
        return Acad::eNotApplicable;
    }
    Step step = std::move(undone_.back());
    undone_.pop_back();
    replaying_ = true;
    // Oldest first, so that an object is attached again before later changes to it are replayed.
    for (Change& change : step.changes) {
        replay(change);
    }
    replaying_ = false;
    name = step.name;
    done_.push_back(std::move(step));
    return Acad::eOk;
}

void UndoJournal::clear() {
    // Only undone steps have their added objects released; those added by done steps are still
    // part of the drawing.
    forgetRedo();
    done_.clear();
    open_.changes.clear();
    touched_.clear();
}

std::size_t UndoJournal::changeCount() const {
    std::size_t count = open_.changes.size();
    for (const std::vector<Step>* steps : {&done_, &undone_}) {
        for (const Step& step : *steps) {
            count += step.changes.size();
        }
    }
    return count;
}

void UndoJournal::record(Change change) {
    open_.changes.push_back(std::move(change));
}

void UndoJournal::objectToBeModified(ObjectStub& stub) {
    // Recording is tested first, so that a change made outside a group or during a replay does not
    // mark the object as held. insert gives false for an object already held, whose earlier state
    // is the one to return to.
    if (!isRecording() || !touched_.insert(&stub).second) {
        return;
    }
    std::unique_ptr<AcDbObject> state = cloneOf(*stub.object);
    if (!state) {
        // The change itself still goes ahead; the flag waits until the outermost group ends, where
        // the history is forgotten.
        broken_ = true;
        return;
    }
    record(Modified{&stub, std::move(state)});
}

void UndoJournal::erasedChanged(ObjectStub& stub, bool erased) {
    if (isRecording()) {
        record(Erased{&stub, erased});
    }
}

void UndoJournal::added(ObjectStub& stub, Place place, AcDbHandle seedBefore,
                        AcDbHandle seedAfter) {
    if (isRecording()) {
        record(Added{&stub, seedBefore, seedAfter, place});
        // Later changes up to the next savepoint then store no state. Undo detaches the object as
        // it last stood, and redo attaches it again with those changes in it.
        touched_.insert(&stub);
    }
}

void UndoJournal::handleGiven(ObjectStub& stub, AcDbHandle seedBefore, AcDbHandle seedAfter) {
    if (isRecording()) {
        // The stub must have its new handle by now: it is copied here so that replay can give the
        // same one again after revert has taken it back.
        record(HandleGiven{&stub, stub.handle, seedBefore, seedAfter});
    }
}

void UndoJournal::currentLayerChanged(AcDbObjectId before, AcDbObjectId after) {
    if (isRecording()) {
        record(CurrentRecord{false, before, after});
    }
}

void UndoJournal::currentTextStyleChanged(AcDbObjectId before, AcDbObjectId after) {
    if (isRecording()) {
        record(CurrentRecord{true, before, after});
    }
}

void UndoJournal::headerToBeChanged(const HeaderVariables& header) {
    // One copy holds all the kept variables, so further header changes before the next savepoint
    // need no record.
    if (isRecording() && !headerTouched_) {
        headerTouched_ = true;
        record(Header{header.variables()});
    }
}

void UndoJournal::revertStep(Step& step) {
    replaying_ = true;
    // Newest first: an object added and then erased in one step has its erasing reverted before it
    // is detached.
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
        revert(*it);
    }
    replaying_ = false;
}

// Undoing and redoing a state are the same exchange: the object takes the kept state and the
// journal keeps the one it had.
void UndoJournal::revert(Change& change) {
    std::visit(Overloaded{
                   [this](Modified& c) {
                       // The present state must be copied before copyFrom overwrites it. If a
                       // value went from 5 to 7, the record holds 5; undo puts 5 into the object
                       // and keeps 7, and redo exchanges them again.
                       std::unique_ptr<AcDbObject> now = cloneOf(*c.stub->object);
                       c.stub->object->copyFrom(c.state.get());
                       c.state = std::move(now);
                       database_.stateRestored(*c.stub);
                   },
                   [this](Erased& c) { database_.applyErased(*c.stub, !c.erased); },
                   [this](Added& c) {
                       database_.detach(*c.stub, c.place);
                       database_.lowerHandseed(c.seedBefore, c.seedAfter);
                   },
                   [this](HandleGiven& c) {
                       database_.takeHandleBack(*c.stub);
                       database_.lowerHandseed(c.seedBefore, c.seedAfter);
                   },
                   [this](CurrentRecord& c) { database_.restoreCurrent(c.textStyle, c.before); },
                   [this](Header& c) { swapHeader(c); },
               },
               change);
}

void UndoJournal::replay(Change& change) {
    std::visit(Overloaded{
                   [this](Modified& c) {
                       std::unique_ptr<AcDbObject> now = cloneOf(*c.stub->object);
                       c.stub->object->copyFrom(c.state.get());
                       c.state = std::move(now);
                       database_.stateRestored(*c.stub);
                   },
                   [this](Erased& c) { database_.applyErased(*c.stub, c.erased); },
                   [this](Added& c) {
                       database_.reattach(*c.stub, c.place);
                       database_.setHandseed(c.seedAfter);
                   },
                   [this](HandleGiven& c) {
                       database_.giveHandleAgain(*c.stub, c.handle);
                       database_.setHandseed(c.seedAfter);
                   },
                   [this](CurrentRecord& c) { database_.restoreCurrent(c.textStyle, c.after); },
                   [this](Header& c) { swapHeader(c); },
               },
               change);
}

void UndoJournal::swapHeader(Header& header) {
    HeaderVariables& variables = database_.headerVariables();
    // Taken before restore replaces the live variables, so that the record can hold them for the
    // opposite direction.
    std::vector<HeaderVariables::Variable> now = variables.variables();
    variables.restore(std::move(header.variables));
    header.variables = std::move(now);
}

void UndoJournal::forgetRedo() {
    // Release comes before the list is cleared, as the steps hold the stub pointers that lead to
    // the added objects.
    for (Step& step : undone_) {
        freeAdded(step);
    }
    undone_.clear();
}

// Meant for undone steps, whose added objects are detached; on a done step it would release
// objects still in the drawing.
void UndoJournal::freeAdded(Step& step) {
    for (Change& change : step.changes) {
        if (const auto* added = std::get_if<Added>(&change)) {
            database_.release(*added->stub);
        }
    }
}

} // namespace db
