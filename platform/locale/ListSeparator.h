// The user's list separator: the character that joins the items of a list written as one line
// of text ("A, B, C"), a regional setting of the user's locale.
#pragma once

#include <string>

namespace platform {

// The list separator of the locale named name ("" is the user's own, from LC_ALL, LC_NUMERIC
// and LANG as the C library reads them). POSIX locales carry no list separator, so it follows
// the decimal point as the system's own regional settings pair them: ";" where numbers are
// written with a decimal comma (a "," there would split "1,5"), "," everywhere else. A locale
// that cannot be loaded counts as the "C" locale, whose separator is ",".
std::u16string listSeparatorOf(const char* name);

// The user's list separator: listSeparatorOf("").
std::u16string userListSeparator();

} // namespace platform
