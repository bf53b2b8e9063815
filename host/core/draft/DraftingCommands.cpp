// The drafting commands' table: names, flags, help lines, functions.
#include "host/core/draft/DraftingCommands.h"

#include "host/core/ap/CommandStack.h"
#include "host/core/draft/Commands.h"

#include <array>

namespace draft {
namespace {

// A constant table drives the registration of the commands. The constructor passes its rows in
// order to the command stack, all under one group, and stops at the first failure. The status kept
// from that decides whether the constructor clears up and whether the destructor removes the
// group. The stack is held by reference and must outlive the object.
struct Entry {
    const char16_t* globalName;
    const char16_t* localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr function;
    const char16_t* help;
};

// Transparent commands can run while another command is waiting for input; they take only a read
// lock on the document. LIST has the same lock but is not transparent.
constexpr Adesk::Int32 kInquiry = ACRX_CMD_TRANSPARENT | ACRX_CMD_DOCREADLOCK;

// The size must match the number of rows: with fewer rows the rest would be entries of null
// pointers, which registerAll would still try to register.
constexpr std::array<Entry, 12> kCommands = {{
    {u"_LINE", u"LINE", ACRX_CMD_MODAL, lineCommand,
     u"Draws straight lines from point to point [Close/Undo]"},
    {u"_PLINE", u"PLINE", ACRX_CMD_MODAL, plineCommand,
     u"Draws one polyline of straight segments [Close/Undo]"},
    {u"_ERASE", u"ERASE", ACRX_CMD_MODAL, eraseCommand, u"Erases the objects selected"},
    {u"_MOVE", u"MOVE", ACRX_CMD_MODAL, moveCommand,
     u"Moves the objects selected by a base and a second point [Displacement]"},
    {u"_LIST", u"LIST", ACRX_CMD_DOCREADLOCK, listCommand,
     u"Lists the kind, layer, handle and geometry of the objects selected"},
    {u"_ID", u"ID", kInquiry, idCommand, u"Shows the coordinates of a point"},
    {u"_DIST", u"DIST", kInquiry, distCommand,
     u"Measures the distance and angles between two points"},
    {u"_LAYER", u"LAYER", ACRX_CMD_MODAL, layerCommand,
     u"Lists and makes layers, sets the current one [?/Make/Set/New/ON/OFF/Color/Freeze/Thaw]"},
    {u"_HELP", u"HELP", kInquiry, helpCommand, u"Lists the commands, one line each"},
    {u"_U", u"U", ACRX_CMD_MODAL, uCommand, u"Undoes the last command"},
    {u"_UNDO", u"UNDO", ACRX_CMD_MODAL, undoCommand,
     u"Undoes a number of commands, or back to a mark [Mark/Back]"},
    {u"_REDO", u"REDO", ACRX_CMD_MODAL, redoCommand, u"Redoes what U or UNDO undid last"},
}};

Acad::ErrorStatus registerAll(AcEdCommandStack& commands) {
    for (const Entry& entry : kCommands) {
        AcEdCommand* command = nullptr;
        const Acad::ErrorStatus status =
            commands.addCommand(kDraftingCommandGroup, entry.globalName, entry.localName,
                                entry.flags, entry.function, nullptr, -1, nullptr, &command);
        if (status != Acad::eOk) {
            return status;
        }
        // The help line is no argument of addCommand, so it is set on the command handed back
        // through the last parameter.
        command->setHelpLine(entry.help);
    }
    return Acad::eOk;
}

} // namespace

DraftingCommands::DraftingCommands(AcEdCommandStack& commands)
    : commands_(commands), status_(registerAll(commands)) {
    // A failure part way leaves the earlier rows registered, so the whole group is removed. With
    // eDuplicateKey the group belongs to an earlier registration, and removing it would take that
    // one's commands away.
    if (status_ != Acad::eOk && status_ != Acad::eDuplicateKey) {
        commands_.removeGroup(kDraftingCommandGroup);
    }
}

DraftingCommands::~DraftingCommands() {
    // Only the object that registered the group removes it; one that met eDuplicateKey leaves it
    // to its owner.
    if (status_ == Acad::eOk) {
        commands_.removeGroup(kDraftingCommandGroup);
    }
}

} // namespace draft
