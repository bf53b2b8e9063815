// Command registration, lookup by name and the running commands.
#include "host/core/ap/CommandStack.h"

#include "host/core/ap/Text.h"
#include "host/core/rx/RxDictionary.h"

#include <algorithm>
#include <cstdint>

namespace ap {

// Holds commands in groups kept in creation order, and a separate stack of the commands now
// running. Both public registration methods end in add, which checks names and makes the shared
// command object; the lookups all go through find, which reads the same groups. A caller looks a
// command up, passes the pointer to beginCommand, runs it and then calls endCommand. The running
// stack holds its own shared references, so taking a command out of its group does not destroy it
// mid-run.
AcEdCommandStack* registeredCommands() {
    return AcEdCommandStack::cast(acrxSysRegistry()->at(rx::kRegisteredCommandsKey));
}

namespace {

// Strips one underscore at most: "_VEXA" gives "VEXA", "__VEXA" gives "_VEXA", and "_" alone gives
// an empty name.
std::u16string_view withoutUnderscore(std::u16string_view name) {
    if (!name.empty() && name.front() == u'_') {
        name.remove_prefix(1);
    }
    return name;
}

// Building a view from a null pointer is undefined, so null becomes an empty view here and callers
// test only for empty. The view borrows the caller's characters.
std::u16string_view text(const ACHAR* s) {
    return s != nullptr ? std::u16string_view(s) : std::u16string_view();
}

// A host command has no function, so it lies in no module.
bool addressIn(AcRxFunctionPtr function, const void* begin, const void* end) {
    if (function == nullptr) {
        return false;
    }
    // Compared as integers because ordering unrelated pointers with < is unspecified. The range is
    // half open: with 0x1000 to 0x2000, 0x1fff is inside and 0x2000 is not.
    const auto address = reinterpret_cast<std::uintptr_t>(function);
    return address >= reinterpret_cast<std::uintptr_t>(begin) &&
           address < reinterpret_cast<std::uintptr_t>(end);
}

} // namespace

bool sameCommandName(std::u16string_view a, std::u16string_view b) {
    return sameIgnoringAsciiCase(a, b);
}

} // namespace ap

AcEdCommand::AcEdCommand(std::u16string group, std::u16string globalName, std::u16string localName,
                         Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext,
                         void* resourceHandle, std::function<void()> body)
    : group_(std::move(group)), globalName_(std::move(globalName)),
      localName_(std::move(localName)), flags_(flags), function_(function), uiContext_(uiContext),
      resourceHandle_(resourceHandle), body_(std::move(body)) {}

void AcEdCommand::run() const {
    if (body_) {
        body_();
    } else if (function_ != nullptr) {
        function_();
    }
}

// The pointer leads into the groups_ vector, so adding or erasing a group invalidates it.
AcEdCommandStack::Group* AcEdCommandStack::findGroup(std::u16string_view name) {
    const auto it = std::find_if(groups_.begin(), groups_.end(), [name](const Group& g) {
        return ap::sameCommandName(g.name, name);
    });
    return it != groups_.end() ? &*it : nullptr;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* groupName, const ACHAR* globalName,
                                               const ACHAR* localName, Adesk::Int32 flags,
                                               AcRxFunctionPtr function, AcEdUIContext* uiContext,
                                               int /*localNameId*/, void* resourceHandle,
                                               AcEdCommand** commandOut) {
    // Tested here and not in add, which gets a null function for every host command.
    if (function == nullptr) {
        return Acad::eInvalidInput;
    }
    return add(groupName, globalName, localName, flags, function, {}, uiContext, resourceHandle,
               commandOut);
}

Acad::ErrorStatus AcEdCommandStack::addHostCommand(const ACHAR* groupName, const ACHAR* globalName,
                                                   const ACHAR* localName, Adesk::Int32 flags,
                                                   std::function<void()> body,
                                                   AcEdCommand** commandOut) {
    if (!body) {
        return Acad::eInvalidInput;
    }
    return add(groupName, globalName, localName, flags, nullptr, std::move(body), nullptr, nullptr,
               commandOut);
}

Acad::ErrorStatus AcEdCommandStack::add(const ACHAR* groupName, const ACHAR* globalName,
                                        const ACHAR* localName, Adesk::Int32 flags,
                                        AcRxFunctionPtr function, std::function<void()> body,
                                        AcEdUIContext* uiContext, void* resourceHandle,
                                        AcEdCommand** commandOut) {
    const std::u16string_view group = ap::text(groupName);
    const std::u16string_view global = ap::text(globalName);
    // A global name of just "_" is refused too, since nothing would be left to compare in a
    // lookup.
    if (group.empty() || ap::withoutUnderscore(global).empty()) {
        return Acad::eInvalidInput;
    }
    // "_VEXA" with no local name gets the local name "VEXA". A local name that is given keeps its
    // underscore.
    const std::u16string_view local =
        ap::text(localName).empty() ? ap::withoutUnderscore(global) : ap::text(localName);
    Group* target = findGroup(group);
    // Duplicates are looked for in this group only. Another group may hold the same name, and find
    // then prefers the group made later.
    if (target != nullptr) {
        for (const auto& c : target->commands) {
            if (ap::sameCommandName(ap::withoutUnderscore(c->globalName()),
                                    ap::withoutUnderscore(global)) ||
                ap::sameCommandName(c->localName(), local)) {
                return Acad::eDuplicateKey;
            }
        }
    } else {
        // Reached only after the names have passed, so a refused registration leaves no empty
        // group behind. The target is taken after push_back, which may move the vector's elements.
        groups_.push_back({std::u16string(group), {}});
        target = &groups_.back();
    }
    auto command = std::make_shared<AcEdCommand>(std::u16string(group), std::u16string(global),
                                                 std::u16string(local), flags, function, uiContext,
                                                 resourceHandle, std::move(body));
    // Read before the move below empties the shared pointer. The command itself stays at this
    // address when the vector grows.
    if (commandOut != nullptr) {
        *commandOut = command.get();
    }
    target->commands.push_back(std::move(command));
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* groupName, const ACHAR* globalName) {
    Group* group = findGroup(ap::text(groupName));
    if (group == nullptr) {
        return Acad::eKeyNotFound;
    }
    const std::u16string_view global = ap::withoutUnderscore(ap::text(globalName));
    const auto it =
        std::find_if(group->commands.begin(), group->commands.end(), [global](const auto& c) {
            return ap::sameCommandName(ap::withoutUnderscore(c->globalName()), global);
        });
    if (it == group->commands.end()) {
        return Acad::eKeyNotFound;
    }
    // The group stays even when this empties it, and so keeps its place in the search order.
    group->commands.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    const std::u16string_view name = ap::text(groupName);
    const auto it = std::find_if(groups_.begin(), groups_.end(), [name](const Group& g) {
        return ap::sameCommandName(g.name, name);
    });
    if (it == groups_.end()) {
        return Acad::eKeyNotFound;
    }
    groups_.erase(it);
    return Acad::eOk;
}

// Within one group the command registered first wins. In a local search underscores count, so
// "_VEXA" does not match the local name "VEXA".
std::shared_ptr<AcEdCommand> AcEdCommandStack::find(std::u16string_view name, bool global) const {
    if (global) {
        name = ap::withoutUnderscore(name);
    }
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
        for (const auto& c : group->commands) {
            const std::u16string_view candidate = global ? ap::withoutUnderscore(c->globalName())
                                                         : std::u16string_view(c->localName());
            if (ap::sameCommandName(candidate, name)) {
                return c;
            }
        }
    }
    return nullptr;
}

// The temporary shared pointer ends here; the result stays valid because the group still holds the
// command, and dangles once the last reference goes.
AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* globalName) const {
    return find(ap::text(globalName), true).get();
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* localName) const {
    return find(ap::text(localName), false).get();
}

AcEdCommand* AcEdCommandStack::lookupCmd(std::u16string_view typed) const {
    if (typed.empty()) {
        return nullptr;
    }
    if (typed.front() == u'_') {
        return find(typed, true).get();
    }
    // Local names of all groups are tried before any global name, so a local match in the oldest
    // group beats a global match in the newest.
    if (auto local = find(typed, false)) {
        return local.get();
    }
    return find(typed, true).get();
}

std::vector<const AcEdCommand*> AcEdCommandStack::commands() const {
    std::vector<const AcEdCommand*> all;
    for (const Group& group : groups_) {
        for (const auto& c : group.commands) {
            all.push_back(c.get());
        }
    }
    return all;
}

// The search turns the raw pointer back into the shared one that running_ must hold. The argument
// is only compared, not dereferenced.
bool AcEdCommandStack::beginCommand(AcEdCommand* command) {
    for (const Group& group : groups_) {
        for (const auto& c : group.commands) {
            if (c.get() == command) {
                running_.push_back(c);
                return true;
            }
        }
    }
    return false;
}

// Pops the innermost entry whichever command it is, so call it only after a beginCommand that
// returned true; otherwise an outer command loses its mark.
void AcEdCommandStack::endCommand() {
    if (!running_.empty()) {
        running_.pop_back();
    }
}

const AcEdCommand* AcEdCommandStack::activeCommand() const {
    return running_.empty() ? nullptr : running_.back().get();
}

bool AcEdCommandStack::isRunningFunctionIn(const void* begin, const void* end) const {
    // The whole stack is checked, since an outer command waiting under a nested one still has to
    // return into its module's code.
    return std::any_of(running_.begin(), running_.end(), [begin, end](const auto& c) {
        return ap::addressIn(c->functionAddr(), begin, end);
    });
}

std::vector<std::u16string> AcEdCommandStack::removeCommandsIn(const void* begin, const void* end) {
    std::vector<std::u16string> removed;
    for (Group& group : groups_) {
        std::erase_if(group.commands, [&](const auto& c) {
            if (!ap::addressIn(c->functionAddr(), begin, end)) {
                return false;
            }
            // Copied before erase_if drops the group's reference, which may destroy the command
            // and its name. Emptied groups remain, and running_ is not touched.
            removed.emplace_back(c->globalName());
            return true;
        });
    }
    return removed;
}
