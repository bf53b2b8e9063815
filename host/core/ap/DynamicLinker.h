// AcRxDynamicLinker: loading and unloading of modules (plug-ins), their application ids and
// locks; acrxDynamicLinker reaches it through the system registry.
#pragma once

#include "host/core/ap/AppMessages.h"
#include "host/core/ap/ServiceHandle.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/RxMembers.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcEdCommandStack;

namespace ap {

// What a load or unload came to: done, or refused with the reason (also printed when asked).
struct ModuleOutcome {
    bool done = false;
    std::u16string message;
};

// Where the command-line text of the linker goes.
using PrintFunction = std::function<void(std::u16string_view)>;

} // namespace ap

// A module is a shared object that exports acrxEntryPoint and acrxGetApiVersion (AppMessages.h).
// Loading one:
// 1. the file is opened through ap::openTrustedFile (its reasons for refusing are the
//    linker's); when that very file is loaded already (by whatever path), nothing more is done
//    and the load counts as done;
// 2. the checked descriptor is loaded (dlopen of /proc/self/fd/N), so that the file checked is
//    the file loaded; the descriptor stays open while the module is loaded;
// 3. the module is refused when it lacks either entry point or was built for another API
//    release than the host's;
// 4. it receives kInitAppMsg with its application id; any answer but kRetOK is a failed start:
//    it receives kUnloadAppMsg and is unloaded again;
// 5. it receives kLoadDwgMsg for every open document (the host sends it, and kUnloadDwgMsg,
//    for documents that come and go later, through sendToModules).
// A refused module leaves nothing behind, and the host goes on.
//
// A module that the system loader keeps mapped after its unload (one built with unique symbols)
// keeps its descriptor open for the rest of the process: the loader still knows it by the name
// "/proc/self/fd/N", which must never name another file.
//
// A module is locked from its load until it calls unlockApplication(appId); unloading is
// refused while it is locked, while one of its commands runs, or when it answers kUnloadAppMsg
// with anything but kRetOK. After a module is unloaded, commands it left registered are
// removed (they would call code that is gone), with a warning.
class AcRxDynamicLinker : public rx::Members<AcRxDynamicLinker, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcRxDynamicLinker";

    // apiRelease: the release modules must be built for; print: the command line.
    AcRxDynamicLinker(int apiRelease, ap::PrintFunction print);
    // Unloads every module still loaded (unloadAll).
    ~AcRxDynamicLinker() override;
    AcRxDynamicLinker(const AcRxDynamicLinker&) = delete;
    AcRxDynamicLinker& operator=(const AcRxDynamicLinker&) = delete;

    // The SDK's form: true when the module is loaded (now or already); printIt prints the
    // outcome on the command line.
    bool loadModule(const ACHAR* fileName, bool printIt, bool asCmd = false);
    // fileName is a loaded module's path or file name (with or without its extension, without
    // regard to ASCII case).
    bool unloadModule(const ACHAR* fileName, bool printIt);

    // Host side: the same with the reason. A relative path is taken relative to the current
    // folder. The message is printed when the load is refused, and otherwise when printIt is
    // set.
    ap::ModuleOutcome load(std::u16string_view path, bool printIt = true);
    ap::ModuleOutcome unload(std::u16string_view name, bool printIt = true);
    // Unloads every module, last loaded first, whatever their locks (the host is closing).
    void unloadAll();

    // The application id is the packet of kInitAppMsg. False for an unknown id.
    bool unlockApplication(void* appId);
    bool lockApplication(void* appId);
    bool registerAppMDIAware(void* appId);
    bool registerAppNotMDIAware(void* appId);
    bool isApplicationLocked(const ACHAR* name) const;
    bool isAppMDIAware(const ACHAR* name) const;

    // The loaded modules' paths, in load order.
    std::vector<std::u16string> loadedModules() const;
    // Sends a document message (kLoadDwgMsg, kUnloadDwgMsg) to every module with the document
    // as its packet.
    void sendToModules(AcRx::AppMsgCode message, void* document);
    // Host side: documents open now, for kLoadDwgMsg after a load; set by the host.
    void setOpenDocuments(std::function<std::vector<void*>()> openDocuments) {
        openDocuments_ = std::move(openDocuments);
    }

private:
    struct Module;

    Module* find(std::u16string_view name) const;
    Module* byAppId(void* appId) const;
    ap::ModuleOutcome refuse(std::u16string message, bool printIt);
    void release(std::unique_ptr<Module> module);

    int apiRelease_;
    ap::PrintFunction print_;
    std::function<std::vector<void*>()> openDocuments_;
    std::vector<std::unique_ptr<Module>> modules_;
};

namespace ap {
// The linker registered under "DynamicLinker" in the system registry, or null.
AcRxDynamicLinker* dynamicLinker();
} // namespace ap

inline constexpr ap::ServiceHandle<AcRxDynamicLinker, &ap::dynamicLinker> acrxDynamicLinker{};
