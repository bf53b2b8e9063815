// AcEdCommandStack: the registered commands, by group, with their global and local names and
// flags; acedRegCmds reaches it through the system registry.
#pragma once

#include "host/core/ap/ServiceHandle.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/Adesk.h"
#include "host/core/rx/ErrorStatus.h"
#include "host/core/rx/RxMembers.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Command flags, with the values of the CAD program's SDK.
inline constexpr Adesk::Int32 ACRX_CMD_MODAL = 0x00000000;
inline constexpr Adesk::Int32 ACRX_CMD_TRANSPARENT = 0x00000001; // may run while another waits
inline constexpr Adesk::Int32 ACRX_CMD_USEPICKSET = 0x00000002;
inline constexpr Adesk::Int32 ACRX_CMD_REDRAW = 0x00000004;
inline constexpr Adesk::Int32 ACRX_CMD_NOMULTIPLE = 0x00000010;
inline constexpr Adesk::Int32 ACRX_CMD_NOINTERNALLOCK = 0x00020000;   // the command locks itself
inline constexpr Adesk::Int32 ACRX_CMD_DOCREADLOCK = 0x00080000;      // runs under a read lock
inline constexpr Adesk::Int32 ACRX_CMD_DOCEXCLUSIVELOCK = 0x00100000; // under an exclusive lock
inline constexpr Adesk::Int32 ACRX_CMD_SESSION = 0x00200000; // runs outside any document lock

using AcRxFunctionPtr = void (*)();

// The context menu of a command; the host keeps the pointer and shows nothing.
class AcEdUIContext;

// One registered command. Owned by the command stack; a command that is removed while it runs
// lives until it returns. A module's command is a function; a command of the host itself may be
// a function object instead (its body, which holds what it works on), and then has no function.
class AcEdCommand {
public:
    AcEdCommand(std::u16string group, std::u16string globalName, std::u16string localName,
                Adesk::Int32 flags, AcRxFunctionPtr function, AcEdUIContext* uiContext,
                void* resourceHandle, std::function<void()> body = {});

    const ACHAR* groupName() const { return group_.c_str(); }
    const ACHAR* globalName() const { return globalName_.c_str(); }
    const ACHAR* localName() const { return localName_.c_str(); }
    Adesk::Int32 commandFlags() const { return flags_; }
    bool isTransparent() const { return (flags_ & ACRX_CMD_TRANSPARENT) != 0; }
    AcRxFunctionPtr functionAddr() const { return function_; }
    // Host side: runs the command's function or body.
    void run() const;
    AcEdUIContext* UIContext() const { return uiContext_; }
    void* resourceHandle() const { return resourceHandle_; }
    // Host side: the one line HELP shows for the host's own commands; empty for a module's.
    const std::u16string& helpLine() const { return helpLine_; }
    void setHelpLine(std::u16string line) { helpLine_ = std::move(line); }

private:
    std::u16string group_;
    std::u16string globalName_;
    std::u16string localName_;
    Adesk::Int32 flags_;
    AcRxFunctionPtr function_;
    AcEdUIContext* uiContext_;
    void* resourceHandle_;
    std::u16string helpLine_;
    std::function<void()> body_;
};

// Names compare without regard to ASCII case ("vexa" is "VEXA"); other characters compare
// exactly. A global name is looked up with one leading "_" ignored on both sides, so that the
// global name "_VEXA" is typed "_VEXA" (and "VEXA" is the same global name). Group names are
// exact but for ASCII case too.
//
// The stack also knows which commands are running now (innermost last), so that the host can
// refuse a command that is not transparent while another is waiting for input, and the
// dynamic linker can refuse to unload a module whose command is running.
class AcEdCommandStack : public rx::Members<AcEdCommandStack, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcEdCommandStack";

    AcEdCommandStack() = default;
    AcEdCommandStack(const AcEdCommandStack&) = delete;
    AcEdCommandStack& operator=(const AcEdCommandStack&) = delete;

    // Registers a command in group (made when new). localName null or empty means the global
    // name without its "_". localNameId and the resource handle are kept, not used: the local
    // name is always given. The command is returned in commandOut when asked.
    // eInvalidInput for an empty group or global name or a null function; eDuplicateKey when
    // the group has a command of that global or local name already (nothing changes).
    Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName,
                                 const ACHAR* localName, Adesk::Int32 flags,
                                 AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                                 int localNameId = -1, void* resourceHandle = nullptr,
                                 AcEdCommand** commandOut = nullptr);
    // Host side: registers a command of the host whose body is a function object, by the same
    // rules (eInvalidInput for an empty body).
    Acad::ErrorStatus addHostCommand(const ACHAR* groupName, const ACHAR* globalName,
                                     const ACHAR* localName, Adesk::Int32 flags,
                                     std::function<void()> body,
                                     AcEdCommand** commandOut = nullptr);
    // eKeyNotFound when the group has no such command.
    Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName);
    // eKeyNotFound when there is no such group.
    Acad::ErrorStatus removeGroup(const ACHAR* groupName);

    // Lookups search the groups from the one made last to the one made first.
    AcEdCommand* lookupGlobalCmd(const ACHAR* globalName) const;
    AcEdCommand* lookupLocalCmd(const ACHAR* localName) const;
    // What the user typed: with a leading "_" a global name, otherwise a local name and, when
    // no local name matches, a global one. Null when nothing matches.
    AcEdCommand* lookupCmd(std::u16string_view typed) const;

    // Every command, group by group in the order the groups were made.
    std::vector<const AcEdCommand*> commands() const;

    // Host side: the running commands. begin keeps the command alive until its end; false (and
    // nothing to end) for a command that is not registered.
    bool beginCommand(AcEdCommand* command);
    void endCommand();
    const AcEdCommand* activeCommand() const;
    std::size_t activeDepth() const { return running_.size(); }
    // Whether one of the running commands has its function in [begin, end).
    bool isRunningFunctionIn(const void* begin, const void* end) const;

    // Host side: removes every command whose function lies in [begin, end) (an unloaded
    // module's) and returns their global names.
    std::vector<std::u16string> removeCommandsIn(const void* begin, const void* end);

private:
    struct Group {
        std::u16string name;
        std::vector<std::shared_ptr<AcEdCommand>> commands;
    };

    Group* findGroup(std::u16string_view name);
    Acad::ErrorStatus add(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                          Adesk::Int32 flags, AcRxFunctionPtr function, std::function<void()> body,
                          AcEdUIContext* uiContext, void* resourceHandle, AcEdCommand** commandOut);
    std::shared_ptr<AcEdCommand> find(std::u16string_view name, bool global) const;

    std::vector<Group> groups_;
    std::vector<std::shared_ptr<AcEdCommand>> running_;
};

namespace ap {
// The stack registered under "ACAD_REGISTERED_COMMANDS" in the system registry, or null.
AcEdCommandStack* registeredCommands();
// Compares command and group names as the stack does.
bool sameCommandName(std::u16string_view a, std::u16string_view b);
} // namespace ap

inline constexpr ap::ServiceHandle<AcEdCommandStack, &ap::registeredCommands> acedRegCmds{};
