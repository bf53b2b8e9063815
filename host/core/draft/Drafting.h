// What the drafting commands share: the drawing they work on, printing, numbers as the command
// line shows them, new entities on the current layer, and taking a command's changes back.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Point3d.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class AcDbDatabase;
class AcDbEntity;

namespace draft {

// Text to the command line.
void print(std::u16string_view text);

// The current drawing's database; null, after saying so ("LINE: no drawing is open."), when
// there is none.
AcDbDatabase* currentDatabase(std::u16string_view command);

// A length or coordinate with four decimals (the CAD program's default unit precision), "0"
// for -0; an angle in whole degrees (its default angle precision), in [0, 360).
std::u16string number(double value);
std::u16string degrees(double radians);
// "X = 1.0000  Y = 2.0000  Z = 0.0000" with the given separator between the three.
std::u16string coordinates(const AcGePoint3d& point, std::u16string_view separator = u"  ");

// A colour index as the CAD program names it: "1 (red)" ... "7 (white)", "8", "BYLAYER",
// "BYBLOCK".
std::u16string colorName(int index);
// The index of a colour typed by number (1 to 255) or by one of the seven names; none else.
std::optional<int> colorIndexOf(std::u16string_view typed);

// Appends entity to model space on the current layer; its id, or the null id when it could not
// be appended (the entity is then deleted). The entity is closed.
AcDbObjectId appendToModelSpace(AcDbDatabase& database, AcDbEntity* entity);

// The screen shows the drawing's changes.
void showChanges();

// A command's changes from where it began: Escape takes them all back, so that a cancelled
// command leaves the drawing as it was; the command's own Undo takes back a step (from a
// savepoint). Works on the undo group the command runs in (its document lock's).
class CommandChanges {
public:
    explicit CommandChanges(AcDbDatabase& database);

    std::size_t savepoint();
    void rollBackTo(std::size_t savepoint);
    void takeAllBack() { rollBackTo(start_); }

private:
    AcDbDatabase& database_;
    std::size_t start_;
};

} // namespace draft
