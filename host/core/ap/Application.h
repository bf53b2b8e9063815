// ap::Application: the host's run time in one object: the editor, the command stack, the
// document manager and the dynamic linker, entered in the system registry, and the running of
// commands.
#pragma once

#include "host/core/ap/CommandStack.h"
#include "host/core/ap/DocManager.h"
#include "host/core/ap/DocumentContext.h"
#include "host/core/ap/DynamicLinker.h"
#include "host/core/ap/HostIdentity.h"
#include "host/core/ap/StartupLoader.h"
#include "host/core/ed/Editor.h"

#include <string>
#include <string_view>

namespace ap {

enum class CommandResult {
    Done,           // the command ran and returned
    Failed,         // the command ran and said it could not do its work (failCommand)
    Unknown,        // no command of that name
    NotTransparent, // another command is running and this one is not transparent
    LockRefused,    // the document lock the command needs was refused
};

// At most one at a time (the document manager it holds is the process's). Made before any
// module loads; it installs its editor, whose context is the current document. The caller gives
// the editor its input source and command line (everything the host prints goes there). On
// destruction it unloads every module (while the document manager and the command stack still
// exist, as modules expect), closes every document and leaves the system registry and the
// installed editor as it found them.
class Application {
public:
    explicit Application(HostIdentity identity);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const HostIdentity& identity() const { return identity_; }
    AcApDocManager& documents() { return documents_; }
    AcEdCommandStack& commands() { return commands_; }
    AcRxDynamicLinker& linker() { return linker_; }
    ed::Editor& editor() { return editor_; }
    // Text to the command line.
    void print(std::u16string_view text) { editor_.print(text); }

    // Runs a registered command by what the user typed (see AcEdCommandStack::lookupCmd).
    // While it runs the command stack marks it, and the current document holds the lock its
    // flags ask for: kAutoWrite by default (so the command may write), kRead with
    // ACRX_CMD_DOCREADLOCK, kXWrite with ACRX_CMD_DOCEXCLUSIVELOCK, none with
    // ACRX_CMD_SESSION or ACRX_CMD_NOINTERNALLOCK (or when no document is open). The lock is
    // undone when the command returns. What the command highlighted (its selections and picks)
    // is shown until the outermost command returns; what an operation outside any command
    // highlighted (a palette's pick), until it releases its last lock of the document.
    CommandResult runCommand(std::u16string_view typed);
    // Called by a running command that could not do its work (after saying why on the command
    // line): runCommand then answers Failed, and a script counts the line as failed.
    void failCommand() { commandFailed_ = true; }

    // The modules registered for this release (StartupLoader.h).
    StartupReport loadStartupModules();

private:
    // Sends kLoadDwgMsg and kUnloadDwgMsg to the modules as documents come and go.
    class DocumentMessages : public AcApDocManagerReactor {
    public:
        explicit DocumentMessages(AcRxDynamicLinker& linker) : linker_(linker) {}
        void documentCreated(AcApDocument* doc) override {
            linker_.sendToModules(AcRx::kLoadDwgMsg, doc);
        }
        void documentToBeDestroyed(AcApDocument* doc) override {
            linker_.sendToModules(AcRx::kUnloadDwgMsg, doc);
        }

    private:
        AcRxDynamicLinker& linker_;
    };

    // Takes the highlights away when an operation outside any command ends.
    class OperationEnds : public AcApDocManagerReactor {
    public:
        OperationEnds(ed::Editor& editor, AcEdCommandStack& commands)
            : editor_(editor), commands_(commands) {}
        void documentLockModeChanged(AcApDocument* doc, AcAp::DocLockMode, AcAp::DocLockMode,
                                     AcAp::DocLockMode, const ACHAR*) override;

    private:
        ed::Editor& editor_;
        AcEdCommandStack& commands_;
    };

    HostIdentity identity_;
    ed::Editor editor_;
    ed::EditorInstallation installation_{editor_};
    AcEdCommandStack commands_;
    AcApDocManager documents_;
    DocumentContext context_{documents_};
    AcRxDynamicLinker linker_;
    DocumentMessages documentMessages_;
    OperationEnds operationEnds_{editor_, commands_};
    bool commandFailed_ = false;
};

} // namespace ap
