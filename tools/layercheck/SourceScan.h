// What the layer check reads from a file: the include lines of a C++ file, the commands of a
// CMake file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct Include {
    std::size_t line = 0;
    std::string path; // as written between the quotes or angle brackets
};

// Every #include "..." and #include <...> that begins a line (blanks allowed around the '#');
// an include of a macro is not one.
std::vector<Include> findIncludes(std::string_view text);

struct CMakeArgument {
    std::string text; // unquoted, as written (variables and generator expressions kept)
    std::size_t line = 0;
};

struct CMakeCommand {
    std::string name; // lower case
    std::vector<CMakeArgument> arguments;
};

// The command invocations of a CMake file in order, comments left out. Quoted and bracket
// arguments are single arguments; nested parentheses stay inside the command.
std::vector<CMakeCommand> readCMakeCommands(std::string_view text);

} // namespace layercheck
