// System variables (the viewport's and the drawing's), coordinate systems and plan angles.
#include "host/core/ed/Aced.h"
#include "host/core/ge/Angle.h"
#include "platform/codepage/AsciiCase.h"

#include <cmath>
#include <optional>

namespace {

using ed::Editor;

// Answers variable queries from two sources, the viewport for the names listed here and the
// drawing's SystemVariables for the rest, and converts values to and from resbuf. The viewport
// names are tried first, and they can be read but not set. The same viewport also supplies the
// mapping with which acedTrans moves points between world and display coordinates. The angle
// function needs no editor.
enum class ViewVariable {
    center,
    size,
    screenSize,
    direction,
    target,
    lensLength,
    twist,
    mode,
    frontClip,
    backClip
};

// No value means that the name is not the viewport's, and acedGetVar and acedSetVar then go on to
// the stored variables. The table must hold upper-case names, because the argument is raised to
// upper case before the comparison.
std::optional<ViewVariable> viewVariable(std::u16string_view name) {
    const std::u16string key = platform::asciiUpper(name);
    static const std::pair<std::u16string_view, ViewVariable> names[] = {
        {u"VIEWCTR", ViewVariable::center},        {u"VIEWSIZE", ViewVariable::size},
        {u"SCREENSIZE", ViewVariable::screenSize}, {u"VIEWDIR", ViewVariable::direction},
        {u"TARGET", ViewVariable::target},         {u"LENSLENGTH", ViewVariable::lensLength},
        {u"VIEWTWIST", ViewVariable::twist},       {u"VIEWMODE", ViewVariable::mode},
        {u"FRONTZ", ViewVariable::frontClip},      {u"BACKZ", ViewVariable::backClip}};
    for (const auto& [text, variable] : names) {
        if (key == text) {
            return variable;
        }
    }
    return std::nullopt;
}

void setReal(resbuf& result, double value) {
    result.restype = RTREAL;
    result.resval.rreal = value;
}

void setPoint(resbuf& result, short type, const AcGePoint3d& point) {
    result.restype = type;
    result.resval.rpoint = point;
}

void readView(const ed::Viewport& view, ViewVariable variable, resbuf& result) {
    switch (variable) {
    case ViewVariable::center:
        // The viewport keeps its centre in display coordinates, so it has to be converted; the raw
        // center would be wrong for a view with a moved target, a twist or a tilted direction.
        setPoint(result, RT3DPOINT, view.worldCenter());
        break;
    case ViewVariable::size:
        setReal(result, view.height);
        break;
    case ViewVariable::screenSize:
        // The size in pixels travels as a point with z 0: the default screen gives (1600, 900, 0).
        setPoint(result, RTPOINT, AcGePoint3d(view.screenWidth, view.screenHeight, 0.0));
        break;
    case ViewVariable::direction:
        // A resbuf has no vector here, so the direction is handed out as the point it reaches from
        // the origin.
        setPoint(result, RT3DPOINT, AcGePoint3d::kOrigin + view.direction);
        break;
    case ViewVariable::target:
        setPoint(result, RT3DPOINT, view.target);
        break;
    case ViewVariable::lensLength:
        setReal(result, view.lensLength);
        break;
    case ViewVariable::twist:
        setReal(result, view.twist);
        break;
    case ViewVariable::mode:
        result.restype = RTSHORT;
        result.resval.rint = static_cast<short>(view.viewMode);
        break;
    case ViewVariable::frontClip:
        setReal(result, view.frontClip);
        break;
    case ViewVariable::backClip:
        setReal(result, view.backClip);
        break;
    }
}

// Visitor for std::visit, which needs a call for each alternative of SystemVariables::Value. Each
// one sets restype together with the matching resval field, since a reader picks the field by
// restype.
struct StoredValue {
    resbuf& result;
    void operator()(short v) const {
        result.restype = RTSHORT;
        result.resval.rint = v;
    }
    void operator()(double v) const { setReal(result, v); }
    void operator()(const AcGePoint3d& v) const { setPoint(result, RT3DPOINT, v); }
    void operator()(const std::u16string& v) const {
        result.restype = RTSTR;
        result.resval.rstring = v;
    }
};

// The inverse of StoredValue, except that angles come in as plain reals and both point types as
// the same point. Other types, RTLONG among them, give no value, which acedSetVar reports as
// RTERROR.
std::optional<ed::SystemVariables::Value> valueOf(const resbuf& value) {
    switch (value.restype) {
    case RTSHORT:
        return value.resval.rint;
    case RTREAL:
    case RTANG:
        return value.resval.rreal;
    case RTPOINT:
    case RT3DPOINT:
        return value.resval.rpoint;
    case RTSTR:
        return value.resval.rstring;
    default:
        return std::nullopt;
    }
}

// 0 world, 1 user (the world here), 2 display; none for another system.
std::optional<int> coordinateSystem(const resbuf& code) {
    // A code of any other type becomes -1 and so fails the same range test as an unknown number.
    const int system = code.restype == RTSHORT  ? code.resval.rint
                       : code.restype == RTLONG ? static_cast<int>(code.resval.rlong)
                                                : -1;
    return system >= 0 && system <= 2 ? std::optional<int>(system) : std::nullopt;
}

} // namespace

int acedGetVar(std::u16string_view name, resbuf& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr || editor->context() == nullptr) {
        return RTERROR;
    }
    ed::EditorContext& context = *editor->context();
    if (const std::optional<ViewVariable> variable = viewVariable(name)) {
        readView(context.view().viewport, *variable, result);
        return RTNORM;
    }
    const std::optional<ed::SystemVariables::Value> value = context.variables().get(name);
    if (!value) {
        return RTERROR;
    }
    std::visit(StoredValue{result}, *value);
    return RTNORM;
}

int acedSetVar(std::u16string_view name, const resbuf& value) {
    Editor* editor = Editor::current();
    if (editor == nullptr || editor->context() == nullptr) {
        return RTERROR;
    }
    // A viewport variable is rejected with RTREJ, which sets it apart from the RTERROR of an
    // unknown name or an unfit value.
    if (viewVariable(name)) {
        return RTREJ;
    }
    const std::optional<ed::SystemVariables::Value> v = valueOf(value);
    return v && editor->context()->variables().set(name, *v) == Acad::eOk ? RTNORM : RTERROR;
}

int acedTrans(const AcGePoint3d& point, const resbuf& from, const resbuf& to, int displacement,
              AcGePoint3d& result) {
    Editor* editor = Editor::current();
    const std::optional<int> source = coordinateSystem(from);
    const std::optional<int> target = coordinateSystem(to);
    // Both codes are checked before any conversion, so result is untouched on failure.
    if (editor == nullptr || editor->context() == nullptr || !source || !target) {
        return RTERROR;
    }
    const ed::Viewport& view = editor->context()->view().viewport;
    constexpr int kDisplay = 2;
    // Every conversion goes by way of world coordinates. Codes 0 and 1 need no step, so only 2
    // converts, on the way in, on the way out or both. Working on a copy lets the caller pass one
    // object as both point and result.
    AcGePoint3d world = point;
    if (*source == kDisplay) {
        // A displacement uses the vector overload, which leaves out the target. With the default
        // direction and the target at (10, 0, 0), display (1, 2, 0) becomes (11, 2, 0) as a point
        // but stays (1, 2, 0) as a displacement.
        world = displacement != 0 ? AcGePoint3d::kOrigin + view.toWorld(point.asVector())
                                  : view.toWorld(point);
    }
    result = world;
    if (*target == kDisplay) {
        result = displacement != 0 ? AcGePoint3d::kOrigin + view.toDisplay(world.asVector())
                                   : view.toDisplay(world);
    }
    return RTNORM;
}

// The angle is measured in plan: z plays no part, so two points one above the other count as
// coincident and give 0.
double acutAngle(const AcGePoint3d& p1, const AcGePoint3d& p2) {
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    if (dx == 0.0 && dy == 0.0) {
        return 0.0;
    }
    // atan2 answers from -pi to pi, and the reduction moves negative angles up by a full turn.
    // From (0, 0) to (0, -1) it is -pi/2, returned as 3 pi/2.
    return ge::reduceAngle(std::atan2(dy, dx));
}
