// The editor's input vocabulary: the user's answers, the requests they answer, their sources.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ed {

// A point given in the drawing: a click in the drawing view (hasZ false: the view gives a plan
// position, the editor adds the current elevation) or a point from elsewhere with its z. A
// click with Shift held removes what it picks from a selection being made.
struct PointPicked {
    AcGePoint3d point;
    bool hasZ = false;
    bool shift = false;
};
// A line typed at the command line, without its line end. The editor reads points ("x,y" or
// "x,y,z") and keywords from it.
struct TextTyped {
    std::u16string text;
};
// Enter (or Space) with nothing typed.
struct EnterPressed {};
// Escape; also what a source answers when it has nothing more to give.
struct Cancelled {};

using InputEvent = std::variant<PointPicked, TextTyped, EnterPressed, Cancelled>;

// What a prompt asks for.
enum class RequestKind {
    point,  // a point (acedGetPoint)
    entity, // a point that picks an entity (acedEntSel)
    drag,   // the point a selection set is dragged to (acedDragGen)
    text,   // a string or a keyword (acedGetString, acedGetKword)
};

// The drag callback: the transform that brings the set from where it is to where the cursor
// is; RTNORM when it gave one.
using DragCallback = std::function<int(const AcGePoint3d& cursor, AcGeMatrix3d& transform)>;

// What a source may ask of a running drag, to show it: the entities that move and, for a cursor
// position, the transform the caller's callback gives.
class DragPreview {
public:
    DragPreview(std::vector<AcDbObjectId> members, DragCallback callback)
        : members_(std::move(members)), callback_(std::move(callback)) {}

    const std::vector<AcDbObjectId>& members() const { return members_; }
    // None when the callback does not answer RTNORM.
    std::optional<AcGeMatrix3d> transformAt(const AcGePoint3d& cursor) const;

private:
    std::vector<AcDbObjectId> members_;
    DragCallback callback_;
};

// One request to the user, valid for the duration of the source's next() call.
struct InputRequest {
    RequestKind kind = RequestKind::point;
    std::u16string_view prompt;
    // The rubber band's start (a point request with a base point).
    const AcGePoint3d* basePoint = nullptr;
    // With a base point: the request is for the opposite corner of a selection box, which the
    // source may show as the box instead of a rubber band.
    bool box = false;
    // The running drag (drag requests).
    const DragPreview* drag = nullptr;
    // The keywords acedInitGet allowed for this request.
    std::span<const std::u16string> keywords;
    // Whether Enter is an answer (acedInitGet's RSG_NONULL forbids it).
    bool acceptsEnter = true;
    // Whether a text answer may hold blanks (acedGetString's allowSpaces); otherwise Space ends
    // it, as Enter does.
    bool acceptsBlanks = false;
};

// Where the user's answers come from: the drawing view and command line of the GUI, a script,
// or a test. The editor asks once per answer it needs; a source that can give no more answers
// Cancelled, so that nothing waits for ever.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual InputEvent next(const InputRequest& request) = 0;
};

} // namespace ed
