// The selection loop of "Select objects:": picks, boxes, options, highlighting as it goes.
#include "host/core/ed/ObjectSelection.h"

#include "host/core/ed/Ask.h"
#include "host/core/ed/Format.h"
#include "host/core/ed/PlanPolygon.h"
#include "host/core/ed/Selection.h"
#include "platform/codepage/AsciiCase.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace ed {
namespace {

constexpr std::u16string_view kInvalid =
    u"\n*Invalid selection*\nExpects a point or Window/Crossing/ALL/Previous/Add/Remove\n";

enum class Option { window, crossing, all, previous, remove, add };

// Ignores ASCII case and surrounding blanks, but takes only the abbreviation or the full word: " w
// " is a window, "win" is nothing.
std::optional<Option> optionOf(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) {
        text.remove_suffix(1);
    }
    struct Name {
        std::u16string_view abbreviation;
        std::u16string_view full;
        Option option;
    };
    static constexpr Name kNames[] = {
        {u"W", u"WINDOW", Option::window}, {u"C", u"CROSSING", Option::crossing},
        {u"ALL", u"ALL", Option::all},     {u"P", u"PREVIOUS", Option::previous},
        {u"R", u"REMOVE", Option::remove}, {u"A", u"ADD", Option::add},
    };
    const std::u16string upper = platform::asciiUpper(text);
    for (const Name& name : kNames) {
        if (upper == name.abbreviation || upper == name.full) {
            return name.option;
        }
    }
    return std::nullopt;
}

// One selection being made: its members, what it prints, what it highlights.
class Selecting {
public:
    // Keeps references to both, so it must not outlive the editor or the context.
    Selecting(Editor& editor, EditorContext& context) : editor_(editor), context_(context) {}

    bool removing() const { return removing_; }
    void setRemoving(bool removing) { removing_ = removing; }
    std::vector<AcDbObjectId>& members() { return members_; }

    // Adds (or, when removing, takes away) the entities found by one step, and says so.
    void take(const std::vector<AcDbObjectId>& found, bool remove) {
        // members_ keeps the order of selection and known_ the same ids for lookup; both must
        // change together. changed collects only the ids whose membership really changed, so that
        // highlighting follows the members.
        std::size_t duplicates = 0;
        std::size_t removed = 0;
        std::vector<AcDbObjectId> changed;
        for (const AcDbObjectId id : found) {
            if (remove) {
                // erase gives 0 for an entity that is not selected, or that appears a second time
                // in found, so neither is counted as removed.
                if (known_.erase(id) != 0) {
                    changed.push_back(id);
                    ++removed;
                }
            } else if (known_.insert(id).second) {
                members_.push_back(id);
                changed.push_back(id);
            } else {
                ++duplicates;
            }
        }
        if (removed > 0) {
            // Runs once after the loop, when known_ is final, instead of searching the vector for
            // each removed id.
            std::erase_if(members_, [this](AcDbObjectId id) { return known_.count(id) == 0; });
        }
        if (remove) {
            editor_.unhighlight(changed);
        } else {
            editor_.highlight(changed);
        }
        std::u16string text = format(u"\n%d found", static_cast<int>(found.size()));
        if (duplicates > 0) {
            text += format(u" (%d duplicate)", static_cast<int>(duplicates));
        }
        if (remove) {
            text += format(u", %d removed", static_cast<int>(removed));
        }
        // The total is left out when it would only repeat the number found, as in a first step.
        // With 3 members, finding 2 of which 1 is known prints "2 found (1 duplicate), 4 total".
        if (members_.size() != found.size() || remove) {
            text += format(u", %d total", static_cast<int>(members_.size()));
        }
        editor_.print(text + u"\n");
    }

    // The entity the point picks; none.
    std::optional<AcDbObjectId> pick(const AcGePoint3d& point) {
        const double pickBox = context_.variables().getShort(u"PICKBOX", 3);
        return pickNearest(*context_.database(), point, context_.view().viewport, pickBox);
    }

    // The entities of the box from first to second: a window when second lies to the right on
    // the screen (or window is asked), otherwise a crossing.
    std::vector<AcDbObjectId> box(const AcGePoint3d& first, const AcGePoint3d& second,
                                  std::optional<bool> window) {
        const Viewport& view = context_.view().viewport;
        // The direction is compared in display coordinates, because it is the way the user dragged
        // on the screen that counts. Equal x is a crossing. An explicit window or crossing option
        // overrides the direction.
        const bool isWindow = window.value_or(view.toDisplay(second).x > view.toDisplay(first).x);
        if (isWindow) {
            return selectWindow(*context_.database(), first.convert2d(), second.convert2d());
        }
        const AcGePoint2d a = first.convert2d();
        const AcGePoint2d b = second.convert2d();
        // The corners go round the rectangle in order; (0,0) and (4,3) give (0,0), (4,0), (4,3),
        // (0,3). Listing the two given corners next to each other would make the outline cross
        // itself.
        return selectCrossing(*context_.database(),
                              PlanPolygon({a, AcGePoint2d(b.x, a.y), b, AcGePoint2d(a.x, b.y)}),
                              view);
    }

    // Asks for a box's corner; none when the user cancelled (Escape).
    std::optional<AcGePoint3d> corner(std::u16string_view prompt, const AcGePoint3d* from) {
        // Set again before each corner, so that this request does not take Enter as an answer.
        editor_.setInputOptions({RSG_NONULL, {}});
        // With a first corner to start from, the last argument marks the request as a box, which
        // the source may draw instead of a rubber band.
        const PointAnswer answer =
            askPoint(editor_, RequestKind::point, prompt, from, nullptr, from != nullptr);
        if (answer.status != RTNORM) {
            return std::nullopt;
        }
        return answer.point;
    }

    // Takes the highlight off what has been gathered so far; selectObjects calls this before each
    // return of RTCAN.
    void cancel() { editor_.unhighlight(members_); }

private:
    Editor& editor_;
    EditorContext& context_;
    std::vector<AcDbObjectId> members_;
    std::unordered_set<AcDbObjectId> known_;
    bool removing_ = false;
};

// A point picked or typed at the prompt; none for other answers.
struct PointGiven {
    // In full 3D: pointOf has already filled in a z that the answer lacked.
    AcGePoint3d point;
    bool shift = false;
};

// A point without its own z gets the drawing's ELEVATION: with elevation 10, a typed "3,4" becomes
// (3,4,10), while "3,4,5" keeps its 5. Text that parsePoint rejects gives none, and the caller
// then tries it as an option.
std::optional<PointGiven> pointOf(const InputEvent& event, Editor& editor) {
    const double elevation = editor.context() != nullptr
                                 ? editor.context()->variables().getReal(u"ELEVATION", 0.0)
                                 : 0.0;
    if (const auto* picked = std::get_if<PointPicked>(&event)) {
        AcGePoint3d point = picked->point;
        if (!picked->hasZ) {
            point.z = elevation;
        }
        return PointGiven{point, picked->shift};
    }
    if (const auto* typed = std::get_if<TextTyped>(&event)) {
        if (const std::optional<TypedPoint> parsed = parsePoint(typed->text)) {
            AcGePoint3d point = parsed->point;
            if (!parsed->hasZ) {
                point.z = elevation;
            }
            // Typed points carry no Shift, so they remove only in remove mode.
            return PointGiven{point, false};
        }
    }
    return std::nullopt;
}

} // namespace

// Loops until Enter or a cancel. Returns RTNORM with the members, RTNONE when Enter ends an empty
// selection, RTCAN on a cancel, and RTERROR when there is no drawing to select from.
ObjectSelection selectObjects(Editor& editor) {
    EditorContext* context = editor.context();
    if (context == nullptr || context->database() == nullptr) {
        return {RTERROR, {}};
    }
    editor.takeInputOptions();
    Selecting selecting(editor, *context);
    for (;;) {
        const std::u16string_view prompt =
            selecting.removing() ? u"\nRemove objects: " : u"\nSelect objects: ";
        InputRequest request;
        request.kind = RequestKind::entity;
        request.prompt = prompt;
        editor.print(prompt);
        const InputEvent event = editor.ask(request);
        // Returns before previousSelection is written, so a cancelled selection leaves the earlier
        // one available to the Previous option.
        if (std::holds_alternative<Cancelled>(event)) {
            selecting.cancel();
            return {RTCAN, {}};
        }
        if (std::holds_alternative<EnterPressed>(event)) {
            break;
        }
        if (const std::optional<PointGiven> given = pointOf(event, editor)) {
            // Decided at the first click and kept for the box it may start; Shift at the second
            // corner makes no difference.
            const bool remove = selecting.removing() || given->shift;
            // A point that hits an entity is a pick; one that hits nothing becomes the first
            // corner of a box.
            if (const std::optional<AcDbObjectId> picked = selecting.pick(given->point)) {
                selecting.take({*picked}, remove);
                continue;
            }
            const std::optional<AcGePoint3d> second =
                selecting.corner(u"\nSpecify opposite corner: ", &given->point);
            if (!second) {
                selecting.cancel();
                return {RTCAN, {}};
            }
            selecting.take(selecting.box(given->point, *second, std::nullopt), remove);
            continue;
        }
        // Points have been dealt with above, so what is left is text to be read as an option.
        // Anything else prints the hint and asks again.
        const std::optional<Option> option =
            optionOf(std::get_if<TextTyped>(&event) != nullptr ? std::get<TextTyped>(event).text
                                                               : std::u16string());
        if (!option) {
            editor.print(kInvalid);
            continue;
        }
        switch (*option) {
        case Option::window:
        case Option::crossing: {
            const std::optional<AcGePoint3d> first =
                selecting.corner(u"\nSpecify first corner: ", nullptr);
            // Skipped when the first corner was cancelled, so the one test of second below covers
            // both corners.
            const std::optional<AcGePoint3d> second =
                first ? selecting.corner(u"\nSpecify opposite corner: ", &*first) : std::nullopt;
            if (!second) {
                selecting.cancel();
                return {RTCAN, {}};
            }
            selecting.take(selecting.box(*first, *second, *option == Option::window),
                           selecting.removing());
            break;
        }
        case Option::all:
            selecting.take(selectAll(*context->database()), selecting.removing());
            break;
        case Option::previous: {
            std::vector<AcDbObjectId> previous;
            for (const AcDbObjectId id : context->view().previousSelection) {
                // The remembered ids may have been erased since, or belong to another database;
                // those are passed over and not counted as found.
                if (!id.isErased() && id.database() == context->database()) {
                    previous.push_back(id);
                }
            }
            selecting.take(previous, selecting.removing());
            break;
        }
        case Option::remove:
            // Changes the mode for the following steps, and the prompt with it, until Add is
            // chosen; the members stay as they are.
            selecting.setRemoving(true);
            break;
        case Option::add:
            selecting.setRemoving(false);
            break;
        }
    }
    // An empty result also leaves previousSelection as it was.
    if (selecting.members().empty()) {
        return {RTNONE, {}};
    }
    // The copy must come before the move in the return, which empties the members.
    context->view().previousSelection = selecting.members();
    return {RTNORM, std::move(selecting.members())};
}

} // namespace ed
