// The number texts of the profile drawing and of the point list, and the numeric value of a
// text the user typed.
#pragma once

#include <string>
#include <string_view>

// The value in fixed notation with the given number of decimals, as printf's "%.*f" prints it
// (rounded to nearest from the exact binary value), but always with "." as the decimal
// separator, whatever the locale.
std::u16string FormatFixed(double value, int decimals);

// The value printed with two decimals ("%.2f"), then every trailing "0" and a trailing "."
// removed: 1000 gives "1000", 12.5 "12.5", 100.004 "100", -0.001 "-0". The integer digits are
// never touched. The decimal separator is always ".", whatever the locale.
std::u16string FormatNumber(double value);

// The same with three decimals ("%.3f"): 12.5 gives "12.5", 0.0004 "0", -0.0004 "-0". Also the
// spacing texts of the base rows.
std::u16string FormatElevation(double value);

// A bearing in degrees with one decimal followed by "%%d", which the host shows as a degree
// sign: 90 gives "90.0%%d".
std::u16string FormatBearing(double degrees);

// The value of the longest decimal number that begins text, as the C library's wcstod reads it
// in the "C" locale: leading white space, an optional sign, digits with an optional "." and
// digits, an optional exponent, or "inf" / "nan"; 0 when no number begins the text. "1-2" gives
// 1, "12.50" 12.5, "-" and "" 0. The decimal separator is always ".", whatever the locale.
double LeadingNumber(std::u16string_view text);
