// LIST, ID and DIST: what the drawing holds and where points lie, printed on the command line.
#include "host/core/ap/Text.h"
#include "host/core/db/Entity.h"
#include "host/core/db/Open.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"
#include "host/core/draft/EntityListing.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/ObjectSelection.h"

#include <cmath>

namespace draft {

// Answers questions about the drawing: entities are opened for read only, and picked points serve
// just for computing. Listing goes from a selection through listEntity, one entity at a time,
// while the two point commands ask through acedGetPoint and format the result themselves. Each
// command ends without a report as soon as its selection or a point answer is anything but RTNORM.
void listCommand() {
    ed::Editor* editor = ed::Editor::current();
    if (editor == nullptr || currentDatabase(u"LIST") == nullptr) {
        return;
    }
    const ed::ObjectSelection selection = ed::selectObjects(*editor);
    if (selection.status != RTNORM) {
        return;
    }
    for (const AcDbObjectId id : selection.members) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
            print(listEntity(*entity));
            entity->close();
        }
    }
}

void idCommand() {
    // RSG_NONULL refuses a bare Enter, as there is no default point to fall back on. It holds for
    // the next request only, so distCommand sets it again before its second point.
    acedInitGet(RSG_NONULL, nullptr);
    AcGePoint3d point;
    if (acedGetPoint(nullptr, u"\nSpecify point: ", point) != RTNORM) {
        return;
    }
    print(ap::concat({u"\n", coordinates(point, u"     "), u"\n"}));
}

void distCommand() {
    acedInitGet(RSG_NONULL, nullptr);
    AcGePoint3d first;
    if (acedGetPoint(nullptr, u"\nSpecify first point: ", first) != RTNORM) {
        return;
    }
    acedInitGet(RSG_NONULL, nullptr);
    AcGePoint3d second;
    if (acedGetPoint(&first, u"\nSpecify second point: ", second) != RTNORM) {
        return;
    }
    const AcGeVector3d delta = second - first;
    // The length in plan is the run for the angle out of the plane. A delta of (3, 4, 12) gives
    // plan 5, distance 13, about 53.13 degrees in the plane and 67.38 from it. With atan2 a
    // vertical delta, where plan is 0, needs no division.
    const double plan = std::hypot(delta.x, delta.y);
    print(
        ap::concat({u"\nDistance = ", number(delta.length()), u",  Angle in XY Plane = ",
                    degrees(std::atan2(delta.y, delta.x)), u",  Angle from XY Plane = ",
                    degrees(std::atan2(delta.z, plan)), u"\nDelta X = ", number(delta.x),
                    u",  Delta Y = ", number(delta.y), u",  Delta Z = ", number(delta.z), u"\n"}));
}

} // namespace draft
