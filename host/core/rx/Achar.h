// ACHAR: the character type of every host string (UTF-16 code units).
#pragma once

using ACHAR = char16_t;
