// U, UNDO and REDO: the drawing's undo journal, step by step, by number, back to a mark.
#include "host/core/ap/Text.h"
#include "host/core/db/Database.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"
#include "host/core/ed/Aced.h"

#include <optional>
#include <string>
#include <vector>

namespace draft {
namespace {

// Steps the drawing's undo journal back and forth and reports the name of each step. The journal
// does the work and returns a status; undone() turns a refusal into a message, and the caller
// stops on false. The journal belongs to the database and is shared by the three commands, so a
// mark set in one run of UNDO is there for a later one. Commands finish with showChanges() to
// bring the view up to date.
constexpr std::u16string_view kEverythingUndone = u"Everything has been undone\n";

// Says why the journal refused; true when it did not.
bool undone(Acad::ErrorStatus status, std::u16string_view command) {
    if (status == Acad::eOk) {
        return true;
    }
    // An open object is tested first because it blocks undo and redo alike. Any other refusal is
    // reported as an empty journal, worded by the command name passed in.
    if (status == Acad::eWasOpenedForWrite) {
        print(ap::concat(
            {u"\n", command, u": an object of the drawing is open; nothing was done.\n"}));
    } else if (command == u"REDO") {
        print(u"\nThere is nothing to redo.\n");
    } else {
        print(u"\nThere is nothing to undo.\n");
    }
    return false;
}

// Undoes up to count steps, printing each one's name.
void undoSteps(db::UndoJournal& journal, long long count) {
    for (long long i = 0; i < count; ++i) {
        std::u16string name;
        if (!undone(journal.undo(name), u"UNDO")) {
            return;
        }
        print(ap::concat({u"\n", name, u"\n"}));
        // Ends the loop as soon as the journal is empty. With 3 steps and a count of 5, three
        // names and the closing message are printed; a fourth try would add that there is nothing
        // to undo.
        if (journal.undoSteps() == 0) {
            print(kEverythingUndone);
            return;
        }
    }
}

// Asks for confirmation only when there is no mark, since the journal then has nothing to stop at.
// Enter accepts, so just Escape and an explicit No turn back.
void undoBack(db::UndoJournal& journal) {
    if (!journal.hasMark()) {
        acedInitGet(0, u"Yes No");
        std::u16string answer;
        const int result = acedGetKword(u"\nThis will undo everything. OK? <Y>: ", answer);
        if (result == RTCAN || (result == RTNORM && answer == u"No")) {
            return;
        }
    }
    std::vector<std::u16string> names;
    bool markFound = false;
    if (!undone(journal.undoToMark(names, markFound), u"UNDO")) {
        return;
    }
    for (const std::u16string& name : names) {
        print(ap::concat({u"\n", name}));
    }
    // Without a mark the journal has gone back to its beginning, and the message says so.
    print(markFound ? u"\nMark encountered\n" : ap::concat({u"\n", kEverythingUndone}));
}

// A whole number of at least 1 as typed; none else.
std::optional<long long> countOf(std::u16string_view typed) {
    typed = ap::trimmed(typed);
    // At most 9 digits are accepted, so the value stays within 999999999 and the sum below cannot
    // overflow.
    if (typed.empty() || typed.size() > 9) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char16_t c : typed) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // For "12" the value goes from 0 to 1 to 12.
        value = value * 10 + (c - u'0');
    }
    // Zero gets this far, also as "000", and is refused here.
    return value >= 1 ? std::optional<long long>(value) : std::nullopt;
}

} // namespace

// A single step without questions. It passes its own name to undone(), so a refusal over an open
// object is reported under U.
void uCommand() {
    AcDbDatabase* database = currentDatabase(u"U");
    if (database == nullptr) {
        return;
    }
    db::UndoJournal& journal = database->undoJournal();
    std::u16string name;
    if (!undone(journal.undo(name), u"U")) {
        return;
    }
    print(ap::concat({u"\n", name, u"\n"}));
    if (journal.undoSteps() == 0) {
        print(kEverythingUndone);
    }
    showChanges();
}

void undoCommand() {
    AcDbDatabase* database = currentDatabase(u"UNDO");
    if (database == nullptr) {
        return;
    }
    db::UndoJournal& journal = database->undoJournal();
    for (;;) {
        // RSG_OTHER lets text that is no keyword through as typed; without it a number such as 5
        // would be rejected before countOf() could read it.
        acedInitGet(RSG_OTHER, u"Mark Back");
        std::u16string answer;
        const int result =
            acedGetKword(u"\nEnter the number of operations to undo or [Mark/Back] <1>: ", answer);
        if (result == RTCAN) {
            return;
        }
        if (result == RTNONE) {
            undoSteps(journal, 1);
        } else if (answer == u"Mark") {
            journal.mark();
        } else if (answer == u"Back") {
            undoBack(journal);
        } else if (const std::optional<long long> count = countOf(answer)) {
            undoSteps(journal, *count);
        } else {
            print(u"\nRequires a positive integer or an option keyword.\n");
            // Only an answer that cannot be read asks again. The other branches fall through to
            // showChanges() and end the command.
            continue;
        }
        showChanges();
        return;
    }
}

// Takes one step forward. The name "REDO" passed to undone() must stay exactly so, as it selects
// the message about redo.
void redoCommand() {
    AcDbDatabase* database = currentDatabase(u"REDO");
    if (database == nullptr) {
        return;
    }
    std::u16string name;
    if (!undone(database->undoJournal().redo(name), u"REDO")) {
        return;
    }
    print(ap::concat({u"\n", name, u"\n"}));
    showChanges();
}

} // namespace draft
