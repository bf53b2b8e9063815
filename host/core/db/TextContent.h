// The characters a text shows: control codes of single-line texts and formatting of MTEXT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// A single-line text (TEXT) as shown: %%d degree sign, %%p plus-minus, %%c diameter, %%%
// percent, %%nnn the character of that decimal code; the underline, overline and strike
// toggles (%%u, %%o, %%k) are dropped. Any other %% stays as written.
std::u16string singleLineText(std::u16string_view text);

// The lines of an MTEXT's contents as shown: \P (and \X, \N) start a new line; \~ is a
// no-break space; \\, \{ and \} are the characters themselves; \U+XXXX is that character;
// braces group and are dropped; a stacked fraction \Sa^b; or \Sa/b; or \Sa#b; shows as a/b; the
// codes with a value up to ';' (\A \C \c \F \f \H \Q \T \W \p) and the toggles (\L \l \O \o
// \K \k) are dropped. An unknown code keeps its letter. Lines are not wrapped here.
std::vector<std::u16string> mtextLines(std::u16string_view contents);

} // namespace db
