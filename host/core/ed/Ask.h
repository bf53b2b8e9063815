// Reading the user's answers: typed points and keywords, and asking until a point request is
// answered.
#pragma once

#include "host/core/ed/Editor.h"
#include "host/core/ed/Input.h"
#include "host/core/ge/Point3d.h"
#include "host/core/rx/Achar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ed {

// A point typed as "x,y" or "x,y,z": decimal numbers (C syntax, blanks around them allowed),
// finite; hasZ tells which form.
struct TypedPoint {
    AcGePoint3d point;
    bool hasZ = false;
};
std::optional<TypedPoint> parsePoint(std::u16string_view text);

// acedInitGet's keyword list: words separated by blanks.
std::vector<std::u16string> splitKeywords(const ACHAR* keywords);
// The keyword the text names, without regard to case: in full, or by a prefix that only one
// keyword has.
std::optional<std::u16string> matchKeyword(std::u16string_view text,
                                           const std::vector<std::u16string>& keywords);

struct PointAnswer {
    int status = RTCAN;
    AcGePoint3d point;
};

// Prints the prompt and asks until the source gives a point (RTNORM; without z it takes the
// current ELEVATION), Enter (RTNONE, when the options accept it), a keyword or, with
// RSG_OTHER, any text (RTKWORD; the editor keeps it for acedGetInput), or Escape (RTCAN).
// Anything else prints "Point or option keyword required." and asks again. Uses up the
// options of acedInitGet.
// box: the point is a selection box's opposite corner (InputRequest::box).
PointAnswer askPoint(Editor& editor, RequestKind kind, std::u16string_view prompt,
                     const AcGePoint3d* basePoint = nullptr, const DragPreview* drag = nullptr,
                     bool box = false);

} // namespace ed
