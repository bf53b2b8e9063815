// LINE and PLINE: straight segments from point to point, each shown as it is drawn.
#include "host/core/db/Database.h"
#include "host/core/db/Line.h"
#include "host/core/db/Open.h"
#include "host/core/db/Polyline.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"
#include "host/core/ed/Aced.h"

#include <optional>
#include <string>
#include <vector>

namespace draft {
namespace {

// What the next-point prompt answered.
struct NextPoint {
    // The point in at has meaning only for the kind point; the other kinds carry a default one.
    enum Kind { point, close, undo, done, cancel } kind;
    AcGePoint3d at;
};

// "Specify next point or [Undo]:", with Close once there are two segments to close.
NextPoint askNextPoint(const AcGePoint3d& from, bool canClose) {
    // The keywords hold for the next input call only, so they are set again before each prompt.
    // Enter is not forbidden here: it comes back as RTNONE and ends the command with its segments
    // kept.
    acedInitGet(0, canClose ? u"Close Undo" : u"Undo");
    AcGePoint3d at;
    const int result = acedGetPoint(&from,
                                    canClose ? u"\nSpecify next point or [Close/Undo]: "
                                             : u"\nSpecify next point or [Undo]: ",
                                    at);
    if (result == RTNORM) {
        return {NextPoint::point, at};
    }
    if (result == RTNONE) {
        return {NextPoint::done, {}};
    }
    if (result == RTKWORD) {
        std::u16string keyword;
        acedGetInput(keyword);
        // Only Close and Undo are ever offered, so a keyword other than Close is taken as Undo.
        return {keyword == u"Close" ? NextPoint::close : NextPoint::undo, {}};
    }
    // Results not handled above count as a cancel, which makes the calling command take its
    // changes back.
    return {NextPoint::cancel, {}};
}

// The first point; none on Escape. Enter and text that is no point ask again.
std::optional<AcGePoint3d> askFirstPoint(std::u16string_view prompt) {
    acedInitGet(RSG_NONULL, nullptr);
    AcGePoint3d point;
    if (acedGetPoint(nullptr, prompt, point) != RTNORM) {
        return std::nullopt;
    }
    return point;
}

// One segment drawn: where it began and the changes' savepoint before it.
struct Step {
    AcGePoint3d from;
    std::size_t savepoint;
};

} // namespace

void lineCommand() {
    AcDbDatabase* database = currentDatabase(u"LINE");
    if (database == nullptr) {
        return;
    }
    // Made before the first prompt, so that its starting savepoint lies before the first segment.
    CommandChanges changes(*database);
    // This loop comes round again only when Undo is given with no segment left; the first point is
    // then asked for anew.
    for (;;) {
        const std::optional<AcGePoint3d> first = askFirstPoint(u"\nSpecify first point: ");
        if (!first) {
            changes.takeAllBack();
            return;
        }
        std::vector<Step> steps;
        AcGePoint3d last = *first;
        for (;;) {
            // Close needs two segments: after A to B and B to C, it draws C to A.
            const NextPoint next = askNextPoint(last, steps.size() >= 2);
            if (next.kind == NextPoint::cancel) {
                changes.takeAllBack();
                return;
            }
            // Enter leaves the drawn segments in the drawing, unlike a cancel, which rolls back to
            // the start.
            if (next.kind == NextPoint::done) {
                return;
            }
            if (next.kind == NextPoint::undo) {
                if (steps.empty()) {
                    break;
                }
                // The savepoint and the starting point are both read from the last step before it
                // is popped. Drawing then goes on from where the removed segment began.
                changes.rollBackTo(steps.back().savepoint);
                last = steps.back().from;
                steps.pop_back();
                continue;
            }
            const AcGePoint3d to = next.kind == NextPoint::close ? *first : next.at;
            // The savepoint is taken before the line is appended; taken afterwards, a rollback to
            // it would leave the line in place.
            steps.push_back({last, changes.savepoint()});
            appendToModelSpace(*database, new AcDbLine(last, to));
            showChanges();
            if (next.kind == NextPoint::close) {
                return;
            }
            last = to;
        }
    }
}

void plineCommand() {
    AcDbDatabase* database = currentDatabase(u"PLINE");
    if (database == nullptr) {
        return;
    }
    CommandChanges changes(*database);
    for (;;) {
        const std::optional<AcGePoint3d> start = askFirstPoint(u"\nSpecify start point: ");
        if (!start) {
            changes.takeAllBack();
            return;
        }
        print(u"\nCurrent line-width is 0.0000\n");
        // The polyline lies in the plane of its start point: later points keep their plan
        // position at its elevation.
        AcDbObjectId polyline;
        // There is one step for each segment, though all segments are in one object. The first
        // step's savepoint lies before the polyline exists, the later ones lie before a vertex is
        // added.
        std::vector<Step> steps;
        AcGePoint3d last = *start;
        for (;;) {
            const NextPoint next = askNextPoint(last, steps.size() >= 2);
            if (next.kind == NextPoint::cancel) {
                changes.takeAllBack();
                return;
            }
            if (next.kind == NextPoint::done) {
                return;
            }
            if (next.kind == NextPoint::undo) {
                if (steps.empty()) {
                    break;
                }
                changes.rollBackTo(steps.back().savepoint);
                last = steps.back().from;
                steps.pop_back();
                // Undoing the first segment rolls back the making of the polyline itself. Its id
                // is cleared so that the next point makes a new polyline instead of trying to open
                // the one taken back.
                if (steps.empty()) {
                    polyline = AcDbObjectId();
                }
                continue;
            }
            steps.push_back({last, changes.savepoint()});
            if (next.kind == NextPoint::close) {
                AcDbPolyline* open = nullptr;
                if (acdbOpenObject(open, polyline, AcDb::kForWrite) == Acad::eOk) {
                    // Closing sets a flag and adds no vertex at the start point. Close is offered
                    // only from two segments on, when the polyline has already been begun.
                    open->setClosed(true);
                    open->close();
                }
                showChanges();
                return;
            }
            // With a start point at (0, 0, 5), a pick at (3, 4, 9) becomes (3, 4, 5). The next
            // prompt then starts from this point and not from the raw pick.
            const AcGePoint3d to(next.at.x, next.at.y, start->z);
            // A start point alone makes no object. The polyline is created with its first two
            // vertices once the second point is known, and later points extend it.
            if (polyline.isNull()) {
                auto* made = new AcDbPolyline(2);
                made->addVertexAt(0, start->convert2d());
                made->addVertexAt(1, to.convert2d());
                // The vertices are two-dimensional and have lost the start point's z, so the
                // elevation carries it.
                made->setElevation(start->z);
                polyline = appendToModelSpace(*database, made);
            } else {
                AcDbPolyline* open = nullptr;
                if (acdbOpenObject(open, polyline, AcDb::kForWrite) == Acad::eOk) {
                    // The vertex count as index puts the new vertex at the end. The polyline is
                    // open only for this one change and is closed again before the next prompt.
                    open->addVertexAt(open->numVerts(), to.convert2d());
                    open->close();
                }
            }
            showChanges();
            last = to;
        }
    }
}

} // namespace draft
