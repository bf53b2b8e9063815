// HELP: every command the user can type, one line each, the modules' commands with their group.
#include "host/core/ap/CommandStack.h"
#include "host/core/ap/Text.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace draft {
namespace {

// The command as typed at the prompt: its local name, with "'" when it runs within another.
std::u16string typedName(const AcEdCommand& command) {
    // The name is put in upper case for display, so a transparent command whose local name is zoom
    // is listed as 'ZOOM.
    const std::u16string name = ap::asciiUpper(command.localName());
    return command.isTransparent() ? ap::concat({u"'", name}) : name;
}

// Text already at or over the width comes back whole, so a long name pushes its help text to the
// right and loses no letters. "'ZOOM" has 5 characters and gets 5 blanks for width 10.
std::u16string padded(std::u16string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), u' ');
    }
    return text;
}

} // namespace

// An empty help line is what marks a command as a module's. Both lists hold pointers into the
// stack's commands; each is sorted by itself, then everything goes into one text and is printed in
// a single call.
void helpCommand() {
    AcEdCommandStack* stack = ap::registeredCommands();
    if (stack == nullptr) {
        return;
    }
    std::vector<const AcEdCommand*> host;
    std::vector<const AcEdCommand*> modules;
    for (const AcEdCommand* command : stack->commands()) {
        (command->helpLine().empty() ? modules : host).push_back(command);
    }
    // Compares the names without the quote, so 'ZOOM sorts under Z, and in upper case, so the case
    // of a registered name does not affect its place.
    const auto byName = [](const AcEdCommand* a, const AcEdCommand* b) {
        return ap::asciiUpper(a->localName()) < ap::asciiUpper(b->localName());
    };
    std::sort(host.begin(), host.end(), byName);
    std::sort(modules.begin(), modules.end(), byName);
    std::u16string text = u"\nCommands (a name with ' also runs within another command):\n";
    for (const AcEdCommand* command : host) {
        text +=
            ap::concat({u"  ", padded(typedName(*command), 10), u" ", command->helpLine(), u"\n"});
    }
    // With no module commands the heading is left out too.
    if (!modules.empty()) {
        text += u"Commands of the loaded modules:\n";
        for (const AcEdCommand* command : modules) {
            text += ap::concat({u"  ", padded(typedName(*command), 10), u" (group ",
                                command->groupName(), u")\n"});
        }
    }
    text += u"At a prompt, Escape cancels the command and Enter takes the default; 'ZOOM and "
            u"'PAN (or the wheel and the middle button) move the view meanwhile.\n";
    print(text);
}

} // namespace draft
