// ed::SystemVariables: a drawing's system variables beyond those its viewport describes.
#pragma once

#include "host/core/ge/Point3d.h"
#include "host/core/rx/ErrorStatus.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ed {

// A plain value with the variables and their defaults:
//
//   PICKBOX    short  3   half the pick box, in pixels (0..50)
//   ELEVATION  real   0   the z of points given without one
//   TILEMODE   short  1   1 model space, 0 a layout (0..1)
//   CVPORT     short  2   the current viewport's number; 1 is a layout's paper space (1..)
//
// The view variables (VIEWCTR, VIEWSIZE, ...) are the viewport's (ed::Viewport) and are not
// held here. Names are matched without regard to case.
class SystemVariables {
public:
    using Value = std::variant<short, double, AcGePoint3d, std::u16string>;

    SystemVariables();

    // None for a name the store does not hold.
    std::optional<Value> get(std::u16string_view name) const;
    // eKeyNotFound for a name it does not hold; eInvalidInput for a value of another type (an
    // integer is taken for a real) or out of the variable's range.
    Acad::ErrorStatus set(std::u16string_view name, const Value& value);

    short getShort(std::u16string_view name, short fallback) const;
    double getReal(std::u16string_view name, double fallback) const;

    bool operator==(const SystemVariables&) const = default;

private:
    struct Entry {
        Value value;
        int min = 0;
        int max = 0;
        bool operator==(const Entry&) const = default;
    };

    static std::u16string key(std::u16string_view name);

    std::map<std::u16string, Entry> entries_;
};

} // namespace ed
