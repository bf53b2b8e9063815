// The drafting commands' shared pieces.
#include "host/core/draft/Drafting.h"

#include "host/core/ap/Text.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Database.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/db/UndoJournal.h"
#include "host/core/ed/Aced.h"

#include <cmath>
#include <numbers>

namespace draft {

// Commands reach the editor and the drawing through these functions. currentDatabase finds the
// drawing through the current editor's context, the formatting functions turn values into
// command-line text, and appendToModelSpace hands a new heap entity over to the database.
// CommandChanges works on the database's undo journal and takes its first savepoint when
// constructed, so it has to exist before a command changes the drawing. Printing without a current
// editor does nothing.
void print(std::u16string_view text) {
    if (ed::Editor* editor = ed::Editor::current()) {
        editor->print(text);
    }
}

AcDbDatabase* currentDatabase(std::u16string_view command) {
    ed::Editor* editor = ed::Editor::current();
    AcDbDatabase* database =
        editor != nullptr && editor->context() != nullptr ? editor->context()->database() : nullptr;
    if (database == nullptr) {
        print(ap::concat({u"\n", command, u": no drawing is open.\n"}));
    }
    return database;
}

std::u16string number(double value) {
    // Values that would print as zero become plain 0.0, so -0.00003 gives "0.0000" and not
    // "-0.0000".
    if (value == 0.0 || std::abs(value) < 0.00005) {
        value = 0.0;
    }
    return ed::format(u"%.4f", value);
}

std::u16string degrees(double radians) {
    // fmod keeps the sign of its argument, so -90 degrees stays -90 here and the next step lifts
    // it to 270.
    double value = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
    if (value < 0.0) {
        value += 360.0;
    }
    long long whole = std::llround(value);
    // Rounding can reach the excluded end of the range: 359.7 rounds to 360 and is shown as 0.
    if (whole == 360) {
        whole = 0;
    }
    return ap::decimal(whole);
}

std::u16string coordinates(const AcGePoint3d& point, std::u16string_view separator) {
    return ap::concat({u"X = ", number(point.x), separator, u"Y = ", number(point.y), separator,
                       u"Z = ", number(point.z)});
}

namespace {

constexpr std::u16string_view kColorNames[] = {u"red",  u"yellow",  u"green", u"cyan",
                                               u"blue", u"magenta", u"white"};

} // namespace

std::u16string colorName(int index) {
    if (index == 256) {
        return u"BYLAYER";
    }
    if (index == 0) {
        return u"BYBLOCK";
    }
    if (index >= 1 && index <= 7) {
        return ap::concat({ap::decimal(index), u" (", kColorNames[index - 1], u")"});
    }
    return ap::decimal(index);
}

std::optional<int> colorIndexOf(std::u16string_view typed) {
    typed = ap::trimmed(typed);
    for (int i = 0; i < 7; ++i) {
        if (ap::sameIgnoringAsciiCase(typed, kColorNames[i])) {
            return i + 1;
        }
    }
    // At most three digits get through, so the sum below stays at 999 or less and cannot overflow.
    if (typed.empty() || typed.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char16_t c : typed) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    // 0 and 256 are refused here, although colorName has names for both.
    return value >= 1 && value <= 255 ? std::optional<int>(value) : std::nullopt;
}

AcDbObjectId appendToModelSpace(AcDbDatabase& database, AcDbEntity* entity) {
    entity->setLayer(database.clayer());
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return {};
    }
    AcDbObjectId id;
    // Until the append succeeds the entity still belongs to this function, which deletes it on
    // either failure. The block table record is closed before the result is looked at, so both
    // outcomes leave it closed.
    const Acad::ErrorStatus appended = model->appendAcDbEntity(id, entity);
    model->close();
    if (appended != Acad::eOk) {
        delete entity;
        return {};
    }
    entity->close();
    return id;
}

void showChanges() {
    acedUpdateDisplay();
}

CommandChanges::CommandChanges(AcDbDatabase& database)
    : database_(database), start_(database.undoJournal().savepoint()) {}

std::size_t CommandChanges::savepoint() {
    return database_.undoJournal().savepoint();
}

void CommandChanges::rollBackTo(std::size_t savepoint) {
    // The redraw follows the rollback, so callers need not call showChanges after taking steps
    // back.
    database_.undoJournal().rollBackTo(savepoint);
    showChanges();
}

} // namespace draft
