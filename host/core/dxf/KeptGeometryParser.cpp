// Decoding the groups of solids, traces, faces, hatches and dimensions into their geometry.
#include "host/core/dxf/KeptGeometryParser.h"

#include "host/core/db/HatchPatterns.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/ge/SplineFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>

namespace dxf {
namespace {

// Turns the groups of a kept record into shapes to draw, and passes its colour and visibility to
// the entity. interpretKeptEntity reads the common groups, then calls keptGeometry, which picks a
// builder by the record's name. Builders whose codes mean one thing throughout scan the whole list
// with pointOf. A hatch reuses codes from part to part, so it is walked once, in file order,
// through one Groups cursor handed by reference to polylinePath, edgePath and splineEdge. Each of
// these leaves the cursor at the first group it does not own, and the next reader starts there. A
// null result means there is nothing to draw.
constexpr double kDegree = std::numbers::pi / 180.0;
// Boundaries are flattened this finely, relative to their size, to tell which lies in which.
constexpr double kNestingTolerance = 1e-3;

// Gives the group's text as a number, or nullopt when it holds a character outside ASCII or
// parseReal refuses it. Callers choose between skipping such a group and using a fallback.
std::optional<double> number(const db::DxfTag& tag) {
    std::string text;
    for (const char16_t c : tag.value) {
        // Must come before the narrowing cast, which keeps just the low byte: U+0131 (a dotless i)
        // would otherwise turn into 0x31, the digit 1, and pass as a number.
        if (c >= 0x80) {
            return std::nullopt;
        }
        text += static_cast<char>(c);
    }
    return parseReal(text);
}

// The groups read one after the other.
class Groups {
public:
    // Keeps a reference, not a copy, so the list has to outlive the cursor and stay unchanged
    // while it is read.
    explicit Groups(const std::vector<db::DxfTag>& tags) : tags_(tags) {}

    // code(), tag(), take() and takeInteger() index the list without a check of their own, so
    // done() has to be false before any of them is called.
    bool done() const { return at_ >= tags_.size(); }
    int code() const { return tags_[at_].code; }
    const db::DxfTag& tag() const { return tags_[at_]; }
    void next() { ++at_; }
    // The current group's number (fallback when it is none), moving past it.
    double take(double fallback = 0.0) {
        const std::optional<double> value = number(tags_[at_]);
        // Moves on even when the group is no number, so a loop that calls take() makes progress on
        // damaged input as well.
        ++at_;
        return value.value_or(fallback);
    }
    // Drops the fraction, so 2.7 gives 2. The limit of 1e9 keeps the cast within int, and NaN
    // fails the comparison too, so both 1e12 and NaN give the fallback.
    int takeInteger(int fallback = 0) {
        const double value = take(fallback);
        return std::abs(value) < 1e9 ? static_cast<int>(value) : fallback;
    }
    // Moves to the next group of code; false, staying at it, when a group of stops (or the end)
    // comes first.
    bool seek(int wanted, std::initializer_list<int> stops) {
        while (!done()) {
            if (code() == wanted) {
                // The cursor stays on the wanted group itself, so the caller's next take() reads
                // its value.
                return true;
            }
            if (std::find(stops.begin(), stops.end(), code()) != stops.end()) {
                return false;
            }
            next();
        }
        return false;
    }

private:
    const std::vector<db::DxfTag>& tags_;
    std::size_t at_ = 0;
};

// A point given by the groups base, base + 10, base + 20, wherever they stand (a missing one is
// 0); seen when any of them is there.
AcGePoint3d pointOf(const std::vector<db::DxfTag>& tags, int base, bool& seen) {
    AcGePoint3d p;
    seen = false;
    for (const db::DxfTag& t : tags) {
        // Codes from 1000 up are extended data, which stands at the end of a record and says
        // nothing of the geometry.
        if (t.code >= 1000) {
            break;
        }
        if (t.code == base || t.code == base + 10 || t.code == base + 20) {
            const std::optional<double> value = number(t);
            if (!value) {
                // A value that does not parse leaves its coordinate alone and does not count as
                // seen. When a code is repeated, the last readable value wins.
                continue;
            }
            (t.code == base ? p.x : t.code == base + 10 ? p.y : p.z) = *value;
            seen = true;
        }
    }
    return p;
}

// Without a readable 210, 220 or 230 the direction is the Z axis. A partly given one has zeros for
// the rest: 230 = -1 alone gives (0, 0, -1).
AcGeVector3d extrusionOf(const std::vector<db::DxfTag>& tags) {
    bool seen = false;
    const AcGePoint3d n = pointOf(tags, 210, seen);
    return seen ? n.asVector() : AcGeVector3d::kZAxis;
}

// The corners 10 to 13 of a SOLID, TRACE or 3DFACE; none without the first three, the fourth
// the third when it is left out.
std::optional<std::array<AcGePoint3d, 4>> cornersOf(const std::vector<db::DxfTag>& tags) {
    std::array<AcGePoint3d, 4> corners;
    std::array<bool, 4> seen{};
    for (int i = 0; i < 4; ++i) {
        // Corner i has the codes 10 + i, 20 + i and 30 + i, so corner 2 is read from 12, 22 and
        // 32.
        corners[static_cast<std::size_t>(i)] =
            pointOf(tags, 10 + i, seen[static_cast<std::size_t>(i)]);
    }
    if (!seen[0] || !seen[1] || !seen[2]) {
        return std::nullopt;
    }
    if (!seen[3]) {
        // Repeating the third corner lets solid and face handle a triangle as four corners, with
        // one side of no length.
        corners[3] = corners[2];
    }
    return corners;
}

// SOLID and TRACE: corners 10, 11, 13, 12 around.
std::unique_ptr<db::KeptGeometry> solid(const std::vector<db::DxfTag>& tags) {
    const std::optional<std::array<AcGePoint3d, 4>> found = cornersOf(tags);
    if (!found) {
        return nullptr;
    }
    const std::array<AcGePoint3d, 4>& corners = *found;
    db::KeptArea area;
    // The first corner's z places the whole area. The z of the other corners is not used, as the
    // loop below takes x and y alone.
    area.plane = ge::OcsPlane(extrusionOf(tags), corners[0].z);
    std::vector<AcGePoint2d> around;
    // The file stores the last two corners crosswise. Corners (0,0), (1,0), (0,1), (1,1) become
    // (0,0), (1,0), (1,1), (0,1), a square; in stored order the outline would cross itself like a
    // bow tie.
    for (const std::size_t i : {0U, 1U, 3U, 2U}) {
        around.emplace_back(corners[i].x, corners[i].y);
    }
    area.loops.push_back({{ge::Chain2d(std::move(around), {}, true, ge::OcsPlane())}});
    auto geometry = std::make_unique<db::KeptGeometry>();
    geometry->areas.push_back(std::move(area));
    return geometry;
}

// 3DFACE: the visible edges.
std::unique_ptr<db::KeptGeometry> face(const std::vector<db::DxfTag>& tags) {
    const std::optional<std::array<AcGePoint3d, 4>> found = cornersOf(tags);
    if (!found) {
        return nullptr;
    }
    const std::array<AcGePoint3d, 4>& corners = *found;
    int hidden = 0;
    for (const db::DxfTag& t : tags) {
        if (t.code == 70) {
            hidden = static_cast<int>(number(t).value_or(0.0));
            break;
        }
    }
    auto geometry = std::make_unique<db::KeptGeometry>();
    std::vector<AcGePoint3d> run;
    // Joins neighbouring visible edges into one stroke and starts a new one after each gap. With
    // flag 70 = 2 the second edge is hidden, so edge 0 makes one stroke and edges 2 and 3 make
    // another, of three points.
    for (std::size_t edge = 0; edge < 4; ++edge) {
        const AcGePoint3d& from = corners[edge];
        const AcGePoint3d& to = corners[(edge + 1) % 4];
        // Bit n of the flag hides the edge from corner n to the next one, the last running back to
        // corner 0. An edge of no length breaks the run as well: a triangle with all sides visible
        // gives the strokes 0-1-2 and 2-0.
        if ((hidden & (1 << edge)) != 0 || from == to) {
            if (run.size() > 1) {
                geometry->strokes.push_back(std::move(run));
            }
            // The run may just have been moved from; clearing it gives it a known empty state
            // before the next edge tests it.
            run.clear();
            continue;
        }
        if (run.empty()) {
            run.push_back(from);
        }
        run.push_back(to);
    }
    if (run.size() > 1) {
        geometry->strokes.push_back(std::move(run));
    }
    if (geometry->strokes.empty()) {
        return nullptr; // every edge hidden: nothing shows
    }
    return geometry;
}

// The groups that end a boundary path's edge: the next edge or path, what follows the paths.
bool endsEdge(int code) {
    // 97 is left out on purpose, since a spline edge can hold a 97 of its own. edgeValues tests
    // for it separately, and splineEdge decides which one it has met.
    return code == 72 || code == 92 || code == 75 || code == 76 || code >= 1000;
}

// A polyline path: 72 has bulges, 73 closed, 93 vertices of 10, 20 and 42.
ge::Loop2d polylinePath(Groups& groups) {
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
    std::size_t count = 0;
    while (!groups.done() && (groups.code() == 72 || groups.code() == 73)) {
        // Both flags are passed over: whether there are bulges is found from the values
        // themselves, and the chain below is made closed in any case.
        groups.next();
    }
    if (!groups.done() && groups.code() == 93) {
        // A negative count becomes 0 before the cast; as an unsigned size it would be huge. The
        // count is just a limit for the loop, and nothing is reserved for it.
        count = static_cast<std::size_t>(std::max(0, groups.takeInteger()));
    }
    // The test is <=, not <, so that one more round can read the 42 of the last vertex. With a
    // count of 4, the round after the fourth vertex takes its bulge, and a fifth 10 is refused by
    // the stricter test below and ends the loop.
    while (!groups.done() && vertices.size() <= count) {
        const int code = groups.code();
        if (code == 10 && vertices.size() < count) {
            const double x = groups.take();
            const double y = !groups.done() && groups.code() == 20 ? groups.take() : 0.0;
            vertices.emplace_back(x, y);
            // Each vertex gets a bulge of 0 at once, which keeps the two lists equally long; a 42
            // that follows replaces the last entry.
            bulges.push_back(0.0);
        } else if (code == 42 && !bulges.empty()) {
            bulges.back() = groups.take();
        } else {
            break;
        }
    }
    const bool bulged =
        std::any_of(bulges.begin(), bulges.end(), [](double b) { return b != 0.0; });
    ge::Loop2d loop;
    // An empty bulge list stands for straight sides throughout, so a path whose bulges are all 0
    // is passed on like one without any.
    loop.edges.emplace_back(ge::Chain2d(std::move(vertices),
                                        bulged ? std::move(bulges) : std::vector<double>{}, true,
                                        ge::OcsPlane()));
    return loop;
}

// The value of each of the codes in the edge's groups (the last of each), up to the next edge.
struct EdgeValues {
    // Indexed by group code. A code that was not read gives 0, so has() is needed where a missing
    // group means something other than 0, as with 73.
    std::array<double, 100> value{};
    std::array<bool, 100> seen{};

    double operator[](int code) const { return value[static_cast<std::size_t>(code)]; }
    bool has(int code) const { return seen[static_cast<std::size_t>(code)]; }
};

EdgeValues edgeValues(Groups& groups) {
    EdgeValues values;
    // The caller has already taken the edge's 72, so the next 72 met here starts another edge. 97
    // ends the values too, as it belongs to what follows a path's edges.
    while (!groups.done() && !endsEdge(groups.code()) && groups.code() != 97) {
        const int code = groups.code();
        // The arrays hold codes 0 to 99; any other group before the end of the edge is passed
        // over.
        if (code >= 0 && code < 100) {
            const std::optional<double> v = number(groups.tag());
            if (v) {
                values.value[static_cast<std::size_t>(code)] = *v;
                values.seen[static_cast<std::size_t>(code)] = true;
            }
        }
        groups.next();
    }
    return values;
}

// Turns the direction of a point on an ellipse, seen from its centre, into the parameter the curve
// uses. At ratio 0.5, a direction of 45 degrees gives atan2(1.414, 0.707), about 63.4 degrees.
// Dividing the sine alone and using atan2 keeps the quadrant.
double angleToParam(double angle, double ratio) {
    return std::atan2(std::sin(angle) / ratio, std::cos(angle));
}

// A spline edge: 94 degree, 73 rational, 74 periodic, 95 knots, 96 control points, the knots
// (40), the control points (10, 20, with 42 weights when rational), then, from R2010, 97 fit
// points (11, 21) and the end tangents (12, 22 and 13, 23).
std::optional<ge::LoopEdge> splineEdge(Groups& groups) {
    int degree = 3;
    std::size_t controlCount = 0;
    std::vector<double> knots;
    std::vector<AcGePoint3d> controls;
    std::vector<double> weights;
    std::vector<AcGePoint3d> fits;
    std::optional<AcGeVector3d> startTangent;
    std::optional<AcGeVector3d> endTangent;
    bool fitCountRead = false;
    while (!groups.done() && !endsEdge(groups.code())) {
        const int code = groups.code();
        if (code == 97) {
            // The fit data's count, once the control points are in; else the path's own 97.
            if (fitCountRead || controls.size() < controlCount) {
                break;
            }
            fitCountRead = true;
            // The count itself is not needed: fit points are gathered as they come, up to the
            // group that ends the edge.
            groups.next();
            continue;
        }
        if (code == 94) {
            degree = groups.takeInteger(3);
        } else if (code == 96) {
            controlCount = static_cast<std::size_t>(std::max(0, groups.takeInteger()));
        } else if (code == 40) {
            knots.push_back(groups.take());
        } else if (code == 10) {
            const double x = groups.take();
            const double y = !groups.done() && groups.code() == 20 ? groups.take() : 0.0;
            controls.emplace_back(x, y, 0.0);
        } else if (code == 42) {
            // An unreadable weight becomes 1, the neutral value, and still takes its place, so the
            // weights after it stay matched to their control points.
            weights.push_back(groups.take(1.0));
        } else if (code == 11) {
            const double x = groups.take();
            const double y = !groups.done() && groups.code() == 21 ? groups.take() : 0.0;
            fits.emplace_back(x, y, 0.0);
        } else if (code == 12 || code == 13) {
            const double x = groups.take();
            const double y = !groups.done() && groups.code() == code + 10 ? groups.take() : 0.0;
            (code == 12 ? startTangent : endTangent) = AcGeVector3d(x, y, 0.0);
        } else {
            groups.next();
        }
    }
    if (!controls.empty()) {
        // Weights count only when there is one for each control point; otherwise the curve is
        // built without any. This settles whether it is rational, and the flag 73 is not
        // consulted.
        if (weights.size() != controls.size()) {
            weights.clear();
        }
        return AcGeNurbCurve3d(degree, std::move(knots), std::move(controls), std::move(weights));
    }
    // Fit points are used when the edge has no control points, and a curve needs at least two of
    // them. With less than that the edge is left out of the loop.
    if (fits.size() >= 2) {
        ge::FitSplineOptions options;
        options.startTangent = startTangent;
        options.endTangent = endTangent;
        return ge::splineThroughFitPoints(fits, options);
    }
    return std::nullopt;
}

// An edge path: 93 edges, each 72 (1 line, 2 arc, 3 elliptic arc, 4 spline) and its groups.
ge::Loop2d edgePath(Groups& groups) {
    ge::Loop2d loop;
    std::size_t count = 0;
    // Stopping at 72 or 92 keeps a path without its 93 from taking the count of a later path; its
    // own count then stays 0.
    if (groups.seek(93, {72, 92, 75, 76})) {
        count = static_cast<std::size_t>(std::max(0, groups.takeInteger()));
    }
    // Ends at the declared count or at the next path, whichever comes first. If 93 says 3 and just
    // two 72 groups stand before the next 92, the loop gets two edges and the cursor waits at that
    // 92.
    for (std::size_t e = 0; e < count && groups.seek(72, {92, 75, 76}); ++e) {
        const int type = groups.takeInteger();
        if (type == 4) {
            if (std::optional<ge::LoopEdge> spline = splineEdge(groups)) {
                loop.edges.push_back(std::move(*spline));
            }
            // splineEdge reads its groups itself because knots and points repeat their codes,
            // while edgeValues keeps just the last value of each.
            continue;
        }
        const EdgeValues v = edgeValues(groups);
        // 10 and 20 are the centre of an arc or ellipse, but the start point of a line.
        const AcGePoint3d center(v[10], v[20], 0.0);
        // Clockwise arcs and ellipses run with the normal turned over: their angles are the
        // complements DXF stores, measured the other way round.
        const bool ccw = !v.has(73) || v[73] != 0.0;
        // Turning the normal over mirrors the angles about the X axis. A clockwise arc with a
        // stored angle of 270 degrees therefore has that point at 90 degrees in the hatch's plane.
        const AcGeVector3d normal = ccw ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
        if (type == 1) {
            loop.edges.emplace_back(AcGeLineSeg3d(center, AcGePoint3d(v[11], v[21], 0.0)));
        } else if (type == 2) {
            loop.edges.emplace_back(AcGeCircArc3d(center, normal, AcGeVector3d::kXAxis, v[40],
                                                  v[50] * kDegree, v[51] * kDegree));
        } else if (type == 3) {
            const double ratio = v[40];
            // 11 and 21 are the major axis as a vector from the centre, not a point, and 40 is the
            // ratio of the minor axis to it.
            loop.edges.emplace_back(AcGeEllipArc3d(center, AcGeVector3d(v[11], v[21], 0.0), normal,
                                                   ratio, angleToParam(v[50] * kDegree, ratio),
                                                   angleToParam(v[51] * kDegree, ratio)));
        }
    }
    return loop;
}

// The polygon of a loop, fine enough to judge what lies in what.
std::vector<AcGePoint2d> outline(const ge::Loop2d& loop) {
    const ge::Box2d box = ge::extents(loop);
    std::vector<AcGePoint2d> polygon;
    if (box.isEmpty()) {
        return polygon;
    }
    const double size = std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
    // The tolerance follows the box's diagonal: a loop of 300 by 400 has a diagonal of 500 and is
    // flattened to 0.5. The 1.0 stands in for a box of no size, where the product would be 0.
    ge::flatten(loop, size > 0.0 ? size * kNestingTolerance : 1.0, polygon);
    return polygon;
}

// The loops the hatch style draws: 0 normal (all), 1 outer (depths 0 and 1), 2 ignore (0).
std::vector<ge::Loop2d> drawnLoops(std::vector<ge::Loop2d> loops, int style) {
    // Styles other than 1 and 2 draw every loop, so the nesting need not be worked out.
    if (style != 1 && style != 2) {
        return loops;
    }
    std::vector<std::vector<AcGePoint2d>> polygons;
    for (const ge::Loop2d& loop : loops) {
        // An outline is added for every loop, even an empty one, because depths[i] below must
        // belong to loops[i].
        polygons.push_back(outline(loop));
    }
    const std::vector<int> depths = ge::nestingDepths(polygons);
    const int deepest = style == 1 ? 1 : 0;
    std::vector<ge::Loop2d> drawn;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // For a boundary holding an island that holds another, the depths are 0, 1 and 2. Style 1
        // keeps the first two and style 2 just the boundary.
        if (depths[i] <= deepest) {
            drawn.push_back(std::move(loops[i]));
        }
    }
    return drawn;
}

// The lines of a pattern the hatch names without giving them: the host's own of that name, or
// its lines at 45 degrees for a name it does not know.
std::vector<ge::PatternLine> namedPattern(std::u16string_view name, double scale, double angle) {
    std::u16string key(name);
    for (char16_t& c : key) {
        // Just a to z are raised, so "ansi31" finds ANSI31; other characters are compared as they
        // stand.
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    const auto& patterns = db::builtInPatterns();
    auto found = patterns.find(key);
    if (found == patterns.end()) {
        // The built-in patterns have to keep an ANSI31 entry, as the result of this second search
        // is used without another test.
        found = patterns.find(u"ANSI31");
    }
    // A scale that is zero, negative or not finite is replaced by 1, and an angle that is not
    // finite by 0. The angle is already in radians here.
    return db::placedPattern(found->second, std::isfinite(scale) && scale > 0.0 ? scale : 1.0,
                             std::isfinite(angle) ? angle : 0.0);
}

// HATCH: its head (elevation, extrusion, pattern name, solid flag), its paths (91), its tail
// (style, pattern angle and scale, pattern lines, gradient).
std::unique_ptr<db::KeptGeometry> hatch(const std::vector<db::DxfTag>& tags) {
    db::KeptArea area;
    double elevation = 0.0;
    int style = 0;
    std::u16string patternName;
    double patternScale = 1.0;
    double patternAngle = 0.0;
    std::vector<ge::Loop2d> loops;
    Groups groups(tags);
    bool inPaths = false;
    while (!groups.done() && groups.code() < 1000) {
        const int code = groups.code();
        // The elevation is taken from the head alone; once the paths have begun, a 30 is passed
        // over.
        if (code == 30 && !inPaths) {
            elevation = groups.take();
        } else if (code == 2) {
            patternName = groups.tag().value;
            groups.next();
        } else if (code == 70) {
            area.solid = (groups.takeInteger() & 1) != 0;
        } else if (code == 91 && !inPaths) {
            inPaths = true;
            const int paths = groups.takeInteger();
            // Runs to the declared number of paths or as far as 92 groups are found before the
            // tail: with 91 = 5 and two paths present, two loops are read. The seek also passes
            // over what a path leaves behind, such as its 97 group.
            for (int p = 0; p < paths && groups.seek(92, {75, 76}); ++p) {
                const int flags = groups.takeInteger();
                // Bit 2 of the flags marks a polyline path: 7 (1 + 2 + 4) has it, while 1 or 5 is
                // read as edges.
                loops.push_back((flags & 2) != 0 ? polylinePath(groups) : edgePath(groups));
            }
        } else if (code == 75) {
            style = groups.takeInteger();
        } else if (code == 52) {
            patternAngle = groups.take() * kDegree;
        } else if (code == 41) {
            patternScale = groups.take(1.0);
        } else if (code == 53) {
            ge::PatternLine line;
            line.angle = groups.take() * kDegree;
            // Takes the groups of one pattern line. The next 53 starts another line, and a code
            // that is not part of a line goes back to the outer loop unread, so the groups after
            // the pattern are still seen.
            while (!groups.done() && groups.code() != 53 && groups.code() < 1000) {
                const int c = groups.code();
                if (c == 43) {
                    line.base.x = groups.take();
                } else if (c == 44) {
                    line.base.y = groups.take();
                } else if (c == 45) {
                    line.offset.x = groups.take();
                } else if (c == 46) {
                    line.offset.y = groups.take();
                } else if (c == 49) {
                    line.dashes.push_back(groups.take());
                } else if (c == 79) {
                    groups.next();
                } else {
                    break;
                }
            }
            area.pattern.push_back(std::move(line));
        } else if (code == 450) {
            const bool gradient = groups.takeInteger() != 0;
            // Or-ed in, so that a 450 of 0 does not undo the solid flag already read from 70.
            area.solid = area.solid || gradient;
        } else {
            groups.next();
        }
    }
    area.plane = ge::OcsPlane(extrusionOf(tags), elevation);
    // Has to wait until all groups are read, since the style (75) stands after the paths.
    area.loops = drawnLoops(std::move(loops), style);
    if (area.solid) {
        // A solid area carries no pattern lines, even if the record gives some. A pattern without
        // lines of its own is looked up by name, and this is the one place where the scale and
        // angle of 41 and 52 are used.
        area.pattern.clear();
    } else if (area.pattern.empty()) {
        area.pattern = namedPattern(patternName, patternScale, patternAngle);
    }
    if (area.loops.empty()) {
        return nullptr;
    }
    auto geometry = std::make_unique<db::KeptGeometry>();
    geometry->areas.push_back(std::move(area));
    return geometry;
}

// DIMENSION: the block that draws it, at its insertion point.
std::unique_ptr<db::KeptGeometry> dimension(const std::vector<db::DxfTag>& tags) {
    auto geometry = std::make_unique<db::KeptGeometry>();
    // The first group 2 names the block; without one, or with an empty name, there is nothing to
    // draw.
    for (const db::DxfTag& t : tags) {
        if (t.code == 2) {
            geometry->blockName = t.value;
            break;
        }
    }
    if (geometry->blockName.empty()) {
        return nullptr;
    }
    bool moved = false;
    const AcGePoint3d insert = pointOf(tags, 12, moved);
    // The transform is set when at least one of 12, 22 and 32 could be read. The point is in the
    // plane of the extrusion, so it goes through toWorld before it serves as a translation.
    if (moved) {
        const AcGePoint3d world = ge::OcsPlane(extrusionOf(tags)).toWorld(insert);
        geometry->blockTransform = AcGeMatrix3d::translation(world.asVector());
    }
    return geometry;
}

} // namespace

// Names are compared exactly, in capitals. Null covers both a kind without a builder and a record
// from which its builder got nothing.
std::unique_ptr<db::KeptGeometry> keptGeometry(std::u16string_view dxfName,
                                               const std::vector<db::DxfTag>& tags) {
    if (dxfName == u"SOLID" || dxfName == u"TRACE") {
        return solid(tags);
    }
    if (dxfName == u"3DFACE") {
        return face(tags);
    }
    if (dxfName == u"HATCH") {
        return hatch(tags);
    }
    if (dxfName == u"DIMENSION") {
        return dimension(tags);
    }
    return nullptr;
}

// Needs the entity's kept groups and does nothing without them. The groups are read, not removed.
void interpretKeptEntity(db::KeptEntity& entity) {
    const db::TagList* kept = entity.keptTagsIfAny();
    if (kept == nullptr) {
        return;
    }
    std::optional<int> index;
    std::optional<std::int64_t> trueColor;
    bool inAppGroup = false;
    for (const db::DxfTag& t : kept->tags) {
        if (t.code == 102) {
            // 102 opens an application's own groups with a value starting with "{" and closes them
            // with another 102. Codes between the two have that application's meaning, so a 62
            // there is no colour.
            inAppGroup = !t.value.empty() && t.value.front() == u'{';
            continue;
        }
        if (inAppGroup || t.code >= 1000) {
            continue;
        }
        const std::optional<double> value = number(t);
        if (!value) {
            continue;
        }
        // The first readable index from 0 to 257 is used, and later ones are ignored. A negative
        // or larger value is passed over, and a valid one after it can still be taken.
        if (t.code == 62 && !index && *value >= 0 && *value <= 257) {
            index = static_cast<int>(*value);
        } else if (t.code == 420 && !trueColor) {
            // Keeps the low 24 bits, one byte each for red, green and blue: 16711680 is 0xFF0000,
            // which the shifts below split into 255, 0 and 0.
            trueColor = static_cast<std::int64_t>(*value) & 0xFFFFFF;
        } else if (t.code == 60 && *value != 0.0) {
            entity.setVisibility(AcDb::kInvisible);
        }
    }
    if (index || trueColor) {
        AcCmColor color;
        // A true colour without an index gets ByLayer as its index. The index is set first and the
        // RGB value after it, the order Common::apply uses for typed entities.
        color.setColorIndex(static_cast<std::uint16_t>(index.value_or(AcCmColor::kByLayer)));
        if (trueColor) {
            color.setRGB(static_cast<std::uint8_t>(*trueColor >> 16),
                         static_cast<std::uint8_t>(*trueColor >> 8),
                         static_cast<std::uint8_t>(*trueColor));
        }
        entity.setColor(color);
    }
    // With no geometry decoded the entity's own is left untouched; colour and visibility have been
    // set by then in either case.
    if (std::unique_ptr<db::KeptGeometry> geometry = keptGeometry(entity.dxfName(), kept->tags)) {
        entity.setGeometry(std::move(geometry));
    }
}

} // namespace dxf
