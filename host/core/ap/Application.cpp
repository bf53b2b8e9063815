// Putting the run time together and running commands under their locks.
#include "host/core/ap/Application.h"

#include "host/core/ap/RoamableFolder.h"
#include "host/core/db/HostApplicationServices.h"
#include "host/core/rx/RxDictionary.h"

#include <utility>

namespace ap {
namespace {

// The lock a command runs under, kNone for none.
AcAp::DocLockMode commandLock(Adesk::Int32 flags) {
    // The tests run from the weakest claim to a lock downwards, so the first match decides: a
    // command flagged both session and read lock runs without a lock. A command with none of these
    // flags gets kAutoWrite.
    if ((flags & (ACRX_CMD_SESSION | ACRX_CMD_NOINTERNALLOCK)) != 0) {
        return AcAp::kNone;
    }
    if ((flags & ACRX_CMD_DOCEXCLUSIVELOCK) != 0) {
        return AcAp::kXWrite;
    }
    if ((flags & ACRX_CMD_DOCREADLOCK) != 0) {
        return AcAp::kRead;
    }
    return AcAp::kAutoWrite;
}

} // namespace

// The linker is built from identity_, so identity_ must stay declared before linker_ in the class;
// members are built in declaration order, whatever the order here.
Application::Application(HostIdentity identity)
    : identity_(std::move(identity)),
      linker_(identity_.apiRelease(), [this](std::u16string_view text) { print(text); }),
      documentMessages_(linker_) {
    editor_.setContext(&context_);
    // This callback, the registry entries and the editor's context all lead back into this object,
    // so the destructor has to withdraw each of them.
    acdbHostApplicationServices()->setRoamableRootFolderProvider(
        [this](std::u16string& folder) { return getRoamableRootFolder(identity_, folder); });
    // Modules register subclasses of these by name; their descriptors must exist first.
    AcApDocManagerReactor::desc();
    AcApDocument::desc();
    acrxSysRegistry()->atPut(rx::kRegisteredCommandsKey, &commands_);
    acrxSysRegistry()->atPut(rx::kDynamicLinkerKey, &linker_);
    documents_.addReactor(&documentMessages_);
    documents_.addReactor(&operationEnds_);
    linker_.setOpenDocuments([this] {
        std::vector<void*> open;
        for (AcApDocument* doc : documents_.documents()) {
            // The pointer is stored as void* straight from AcApDocument*, so whoever reads it must
            // cast back to exactly that type.
            open.push_back(doc);
        }
        return open;
    });
}

Application::~Application() {
    // Modules go first, while the documents, the registry entries and the folder provider are
    // still there for their unload code. The reactors come off next, so the closing of documents
    // below reaches neither of them.
    linker_.unloadAll();
    documents_.removeReactor(&operationEnds_);
    documents_.removeReactor(&documentMessages_);
    while (documents_.documentCount() > 0) {
        AcApDocument* doc = documents_.documents().back();
        // Locks nest, so a document at depth 2 needs two unlocks before it is closed.
        while (doc->lockDepth() > 0) {
            documents_.unlockDocument(doc);
        }
        documents_.closeDocument(doc);
    }
    acrxSysRegistry()->remove(rx::kDynamicLinkerKey);
    acrxSysRegistry()->remove(rx::kRegisteredCommandsKey);
    acdbHostApplicationServices()->setRoamableRootFolderProvider({});
    editor_.setContext(nullptr);
}

CommandResult Application::runCommand(std::u16string_view typed) {
    AcEdCommand* command = commands_.lookupCmd(typed);
    if (command == nullptr) {
        return CommandResult::Unknown;
    }
    // Inside a running command only a transparent one may start. This and the lookup come before
    // the lock, so a refusal here leaves nothing to undo.
    if (commands_.activeDepth() > 0 && !command->isTransparent()) {
        return CommandResult::NotTransparent;
    }
    AcApDocument* doc = documents_.curDocument();
    const AcAp::DocLockMode mode = commandLock(command->commandFlags());
    // Without a current document the command still runs, just without a lock.
    const bool locks = doc != nullptr && mode != AcAp::kNone;
    if (locks && documents_.lockDocument(doc, mode, command->globalName(), command->localName()) !=
                     Acad::eOk) {
        return CommandResult::LockRefused;
    }
    // Undone however the command ends, an exception from a module's code included.
    struct Running {
        AcEdCommandStack& commands;
        AcApDocManager& documents;
        ed::Editor& editor;
        AcApDocument* locked;
        // Holds what beginCommand returned, so endCommand is called only for a command that was
        // really begun.
        bool marked;
        ~Running() {
            if (marked) {
                commands.endCommand();
            }
            if (locked != nullptr) {
                documents.unlockDocument(locked);
            }
            // The depth is read after endCommand. When a transparent command ends inside another,
            // the depth is still 1 and the outer command keeps its highlights; they go when the
            // outermost ends.
            if (commands.activeDepth() == 0) {
                editor.unhighlightAll();
            }
        }
    } running{commands_, documents_, editor_, locks ? doc : nullptr,
              commands_.beginCommand(command)};
    // A transparent command inside another reports its own outcome; the outer one's stays.
    const bool outerFailed = std::exchange(commandFailed_, false);
    command->run();
    // Reads this command's flag and puts the saved one back. If the outer command had already
    // failed and this one runs well, this one gives Done and the outer one still ends as Failed.
    const bool failed = std::exchange(commandFailed_, outerFailed);
    return failed ? CommandResult::Failed : CommandResult::Done;
}

void Application::OperationEnds::documentLockModeChanged(AcApDocument* doc, AcAp::DocLockMode,
                                                         AcAp::DocLockMode, AcAp::DocLockMode,
                                                         const ACHAR*) {
    // This serves work done under a lock outside any command: highlights go once the document's
    // last lock is released. While a command is active they stay, and the end of runCommand clears
    // them.
    if (doc->lockDepth() == 0 && commands_.activeDepth() == 0) {
        editor_.unhighlightAll();
    }
}

StartupReport Application::loadStartupModules() {
    return ap::loadStartupModules(identity_, linker_,
                                  [this](std::u16string_view text) { print(text); });
}

} // namespace ap
