// Numbers and handles of DXF values, parsed without the process's locale.
#pragma once

#include "host/core/db/Handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dxf {

// What a group code's value is, by DXF's ranges of codes.
enum class ValueKind { text, real, integer, handle };
ValueKind valueKindOf(int code);

// A decimal integer; blanks on either side and a leading '+' are allowed. Writers that print
// an integer group as "1.0" are accepted when the value is integral and fits. nullopt for
// anything else.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A finite real number ("1", "-2.5", "1e+20", ".5"); blanks on either side and a leading '+'
// are allowed. nan, inf and values that overflow a double (1e999) are refused: a coordinate
// must be a number. A value too small for a double (1e-999) is read as 0.
std::optional<double> parseReal(std::string_view text);
// The same, for the reader's inner loop: true with the number in value. (An optional returned
// through memory stalled the loop on every coordinate.)
bool readReal(std::string_view text, double& value);

// A number's or a handle's text as it is kept: without the blanks around it (a kept group
// must read back as it was kept, and the line ends are the writer's).
std::u16string numberText(std::string_view text);

// A handle: 1 to 16 hexadecimal digits, blanks on either side allowed.
std::optional<AcDbHandle> parseHandle(std::string_view text);

} // namespace dxf
