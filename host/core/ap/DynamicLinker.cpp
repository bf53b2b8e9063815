// Loading checked module files, their messages, locks and unloading.
#include "host/core/ap/DynamicLinker.h"

#include "host/core/ap/CommandStack.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/TrustedFile.h"
#include "host/core/rx/RxDictionary.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace ap {

// Brings module files into the process, talks to them through their entry point and takes them out
// again. load() checks the file, maps it, verifies its exports and API release, lists the module
// and only then starts it; unload() asks the module first, then unlists it and hands it to
// release(), which clears leftover commands before the code is unmapped. The list modules_ is the
// shared state: names, application ids and broadcasts are all resolved against it. Callers reach
// the linker through this lookup in the system registry.
AcRxDynamicLinker* dynamicLinker() {
    return AcRxDynamicLinker::cast(acrxSysRegistry()->at(rx::kDynamicLinkerKey));
}

namespace {

// The loader forgets its message once it has been read, so this must be called once, straight
// after the call that failed.
std::u16string lastDlError() {
    const char* error = ::dlerror();
    return error != nullptr ? utf16(error) : u"the loader gave no reason";
}

std::u16string_view fileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Only the last dot counts: "tools.v2.so" gives "tools.v2". A name whose only dot comes first,
// such as ".so", is kept whole, so the result is not empty for it.
std::u16string_view withoutExtension(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// Joins a relative path to the working folder without resolving "." or "..". When the folder
// cannot be read, the path comes back as given.
std::u16string absolute(std::u16string_view path) {
    if (!path.empty() && path.front() == u'/') {
        return std::u16string(path);
    }
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr) {
        return std::u16string(path);
    }
    std::u16string result = utf16(folder);
    // In the root folder getcwd already answers "/", and a second slash would give "//tools.so".
    if (result.empty() || result.back() != u'/') {
        result += u'/';
    }
    result += path;
    return result;
}

std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The address range of the loaded object that holds the symbol, or an empty range.
struct AddressRange {
    const void* begin = nullptr;
    const void* end = nullptr;
};

struct RangeSearch {
    const link_map* map;
    AddressRange range;
};

// Goes through the loaded objects until base address and name both match, then spans the loadable
// segments from the lowest start to the highest end. With base 0x7000, a segment at 0 of size
// 0x800 and one at 0x2000 of size 0x500 give 0x7000 to 0x9500, the gap included.
AddressRange rangeOf(const link_map* map) {
    RangeSearch search{map, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<RangeSearch*>(data);
            if (info->dlpi_addr != s->map->l_addr || info->dlpi_name == nullptr ||
                std::string_view(info->dlpi_name) != std::string_view(s->map->l_name)) {
                return 0;
            }
            // Started at opposite extremes so that the first segment sets both; an object without
            // loadable segments leaves low above high and the range empty.
            std::uintptr_t low = UINTPTR_MAX;
            std::uintptr_t high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD) {
                    low = std::min<std::uintptr_t>(low, info->dlpi_addr + segment.p_vaddr);
                    high = std::max<std::uintptr_t>(high, info->dlpi_addr + segment.p_vaddr +
                                                              segment.p_memsz);
                }
            }
            if (low < high) {
                s->range = {reinterpret_cast<const void*>(low),
                            reinterpret_cast<const void*>(high)};
            }
            // A value other than zero ends the walk; the 0 above goes on to the next object.
            return 1;
        },
        &search);
    return search.range;
}

// The symbol when the object behind handle defines it itself (not one of its dependencies).
void* ownSymbol(void* handle, const char* name) {
    // dlsym also searches the libraries the module depends on, so a symbol found here may belong
    // to one of them. Comparing the link map of its holder with the module's own settles that.
    void* symbol = ::dlsym(handle, name);
    link_map* own = nullptr;
    if (symbol == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0) {
        return nullptr;
    }
    Dl_info info{};
    link_map* holder = nullptr;
    if (::dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 ||
        holder != own) {
        return nullptr;
    }
    return symbol;
}

} // namespace
} // namespace ap

// One loaded module. Destroying it does not close handle; release() does that, so a module that
// was mapped must end there. It is held by pointer in modules_, which keeps its address, and with
// it its appId, the same while the list grows.
struct AcRxDynamicLinker::Module {
    std::u16string path;
    ap::FileDescriptor fd;
    dev_t device = 0;
    ino_t inode = 0;
    void* handle = nullptr;
    AcRxEntryPointFunction entry = nullptr;
    ap::AddressRange range;
    // Modules start locked, so unload() refuses until unlockApplication has been called with the
    // module's id.
    bool locked = true;
    bool mdiAware = false;

    // The id is the record's own address. byAppId only compares it with the listed modules and
    // never follows it, so an unknown id finds nothing.
    void* appId() { return this; }
    AcRx::AppRetCode send(AcRx::AppMsgCode message, void* packet) const {
        return entry(message, packet);
    }
};

AcRxDynamicLinker::AcRxDynamicLinker(int apiRelease, ap::PrintFunction print)
    : apiRelease_(apiRelease), print_(std::move(print)) {}

AcRxDynamicLinker::~AcRxDynamicLinker() {
    unloadAll();
}

ap::ModuleOutcome AcRxDynamicLinker::refuse(std::u16string message, bool printIt) {
    if (printIt && print_) {
        print_(ap::concat({u"\n", message, u"\n"}));
    }
    return {false, std::move(message)};
}

// A refusal is printed whatever printIt says; printIt governs only the messages of success,
// including the one for a module that is loaded already.
ap::ModuleOutcome AcRxDynamicLinker::load(std::u16string_view given, bool printIt) {
    const std::u16string path = ap::absolute(given);
    const std::u16string name = ap::quoted(path);
    ap::TrustedFile file = ap::openTrustedFile(ap::utf8(path));
    if (!file.fd.isOpen()) {
        return refuse(ap::concat({u"Module ", name, u" refused: ", file.why, u"."}), true);
    }
    struct stat st {};
    ::fstat(file.fd.get(), &st);
    // Compared by device and inode and not by path, so one file reached under two names is still
    // loaded once. This counts as success, and the module is not started again.
    for (const auto& loaded : modules_) {
        if (loaded->device == st.st_dev && loaded->inode == st.st_ino) {
            std::u16string message = ap::concat(
                {u"Module ", name, u" is loaded already as ", ap::quoted(loaded->path), u"."});
            if (printIt && print_) {
                print_(ap::concat({u"\n", message, u"\n"}));
            }
            return {true, std::move(message)};
        }
    }
    auto module = std::make_unique<Module>();
    module->path = path;
    module->device = st.st_dev;
    module->inode = st.st_ino;
    module->fd = std::move(file.fd);
    // Opened through the descriptor, so the loader maps the very file that was checked, even if
    // path names another by now. RTLD_NOW makes an unresolved symbol fail here and not in the
    // middle of a command; RTLD_LOCAL keeps the module's symbols from serving later modules.
    module->handle = ::dlopen(ap::descriptorPath(module->fd.get()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle == nullptr) {
        return refuse(ap::concat({u"Module ", name, u" refused: ", ap::lastDlError(), u"."}), true);
    }
    module->entry = reinterpret_cast<AcRxEntryPointFunction>(
        ap::ownSymbol(module->handle, kAcRxEntryPointName));
    const auto version = reinterpret_cast<AcRxApiVersionFunction>(
        ap::ownSymbol(module->handle, kAcRxApiVersionName));
    std::u16string why;
    if (module->entry == nullptr) {
        why = u"it does not export acrxEntryPoint";
    } else if (version == nullptr) {
        // The release function is called only when both exports exist; a mismatch is caught before
        // the entry point gets any message.
        why = u"it does not export acrxGetApiVersion";
    } else if (const int release = version(); release != apiRelease_) {
        why = ap::concat({u"it was built for API release ", ap::decimal(release),
                          u", this host is release ", ap::decimal(apiRelease_)});
    }
    if (!why.empty()) {
        release(std::move(module));
        return refuse(ap::concat({u"Module ", name, u" refused: ", why, u"."}), true);
    }
    // The range must be known before the module starts: release() uses it to find the commands the
    // module registered, and unload() to see whether one is running.
    link_map* map = nullptr;
    if (::dlinfo(module->handle, RTLD_DI_LINKMAP, &map) == 0) {
        module->range = ap::rangeOf(map);
    }
    Module* loaded = module.get();
    // Listed before its first message, so that calls such as unlockApplication find the module's
    // id while it is still starting.
    modules_.push_back(std::move(module));
    if (loaded->send(AcRx::kInitAppMsg, loaded->appId()) != AcRx::kRetOK) {
        // A module whose start failed still gets the unload message, to undo what it had set up by
        // then. It is searched for afresh because it may have loaded other modules meanwhile and
        // need not be the last.
        loaded->send(AcRx::kUnloadAppMsg, loaded->appId());
        auto failed = std::find_if(modules_.begin(), modules_.end(),
                                   [loaded](const auto& m) { return m.get() == loaded; });
        std::unique_ptr<Module> owned = std::move(*failed);
        modules_.erase(failed);
        release(std::move(owned));
        return refuse(ap::concat({u"Module ", name, u" refused: its start (kInitAppMsg) failed."}),
                      true);
    }
    // Drawings opened before the module came are announced to it now, one message each.
    if (openDocuments_) {
        for (void* document : openDocuments_()) {
            loaded->send(AcRx::kLoadDwgMsg, document);
        }
    }
    std::u16string message = ap::concat({u"Module ", name, u" loaded."});
    if (printIt && print_) {
        print_(ap::concat({u"\n", message, u"\n"}));
    }
    return {true, std::move(message)};
}

void AcRxDynamicLinker::release(std::unique_ptr<Module> module) {
    if (module->handle != nullptr) {
        if (AcEdCommandStack* commands = acedRegCmds) {
            // Must come before dlclose: a command left registered would point to code that is no
            // longer mapped.
            const auto left = commands->removeCommandsIn(module->range.begin, module->range.end);
            for (const std::u16string& command : left) {
                if (print_) {
                    print_(ap::concat({u"\nCommand ", command, u" of module ",
                                       ap::quoted(module->path),
                                       u" was still registered; it is removed.\n"}));
                }
            }
        }
        ::dlclose(module->handle);
        // An object the loader keeps mapped still answers to its descriptor's name, so that
        // name must stay taken: the descriptor is left open on purpose.
        const std::string name = ap::descriptorPath(module->fd.get());
        // RTLD_NOLOAD loads nothing and only answers whether the object is still there. A hit adds
        // a reference, which the dlclose below gives back.
        if (void* resident = ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            ::dlclose(resident);
            module->fd.release();
        }
    }
}

// Tries the path as given, the absolute path, the file name and the file name without extension,
// the last two ignoring ASCII case: "Tools" finds "/opt/tools.so". When several modules match, the
// one loaded first is returned.
AcRxDynamicLinker::Module* AcRxDynamicLinker::find(std::u16string_view name) const {
    const std::u16string_view wantedFile = ap::fileNameOf(name);
    for (const auto& module : modules_) {
        const std::u16string_view file = ap::fileNameOf(module->path);
        if (module->path == name || module->path == ap::absolute(name) ||
            ap::sameIgnoringAsciiCase(file, wantedFile) ||
            ap::sameIgnoringAsciiCase(ap::withoutExtension(file), wantedFile)) {
            return module.get();
        }
    }
    return nullptr;
}

AcRxDynamicLinker::Module* AcRxDynamicLinker::byAppId(void* appId) const {
    for (const auto& module : modules_) {
        if (module->appId() == appId) {
            return module.get();
        }
    }
    return nullptr;
}

ap::ModuleOutcome AcRxDynamicLinker::unload(std::u16string_view name, bool printIt) {
    Module* module = find(name);
    if (module == nullptr) {
        return refuse(ap::concat({u"Module ", ap::quoted(name), u" is not loaded."}), printIt);
    }
    // Copied now, since the record holding the path is gone when the final message is made.
    const std::u16string shown = ap::quoted(module->path);
    if (module->locked) {
        return refuse(ap::concat({u"Module ", shown, u" not unloaded: it is locked."}), printIt);
    }
    // Unmapping the code of a running command would leave it nowhere to return to.
    if (AcEdCommandStack* commands = acedRegCmds;
        commands != nullptr &&
        commands->isRunningFunctionIn(module->range.begin, module->range.end)) {
        return refuse(
            ap::concat({u"Module ", shown, u" not unloaded: one of its commands is running."}),
            printIt);
    }
    // The module may still refuse here, so it stays listed until it has agreed.
    if (module->send(AcRx::kUnloadAppMsg, module->appId()) != AcRx::kRetOK) {
        return refuse(
            ap::concat({u"Module ", shown, u" not unloaded: it refused (kUnloadAppMsg)."}),
            printIt);
    }
    // Looked up after the message, because the module may have changed the list while answering
    // and an earlier position would no longer hold.
    const auto it = std::find_if(modules_.begin(), modules_.end(),
                                 [module](const auto& m) { return m.get() == module; });
    std::unique_ptr<Module> owned = std::move(*it);
    modules_.erase(it);
    release(std::move(owned));
    std::u16string message = ap::concat({u"Module ", shown, u" unloaded."});
    if (printIt && print_) {
        print_(ap::concat({u"\n", message, u"\n"}));
    }
    return {true, std::move(message)};
}

// Last loaded goes first, so a module that builds on an earlier one leaves before it. Locks and
// the modules' answers are not consulted.
void AcRxDynamicLinker::unloadAll() {
    while (!modules_.empty()) {
        std::unique_ptr<Module> module = std::move(modules_.back());
        // Unlisted before the message, so the module can no longer be found by name or id while it
        // shuts down, and the loop also picks up any module loaded meanwhile.
        modules_.pop_back();
        module->send(AcRx::kUnloadAppMsg, module->appId());
        release(std::move(module));
    }
}

bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printIt, bool /*asCmd*/) {
    if (fileName == nullptr) {
        return false;
    }
    return load(fileName, printIt).done;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool printIt) {
    if (fileName == nullptr) {
        return false;
    }
    return unload(fileName, printIt).done;
}

// False means that no listed module has this id; unlocking one that is already unlocked still
// answers true.
bool AcRxDynamicLinker::unlockApplication(void* appId) {
    Module* module = byAppId(appId);
    if (module != nullptr) {
        module->locked = false;
    }
    return module != nullptr;
}

bool AcRxDynamicLinker::lockApplication(void* appId) {
    Module* module = byAppId(appId);
    if (module != nullptr) {
        module->locked = true;
    }
    return module != nullptr;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
    Module* module = byAppId(appId);
    if (module != nullptr) {
        module->mdiAware = true;
    }
    return module != nullptr;
}

bool AcRxDynamicLinker::registerAppNotMDIAware(void* appId) {
    Module* module = byAppId(appId);
    if (module != nullptr) {
        module->mdiAware = false;
    }
    return module != nullptr;
}

// A null or unknown name answers false, the same as an unlocked module.
bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* name) const {
    const Module* module = name != nullptr ? find(name) : nullptr;
    return module != nullptr && module->locked;
}

bool AcRxDynamicLinker::isAppMDIAware(const ACHAR* name) const {
    const Module* module = name != nullptr ? find(name) : nullptr;
    return module != nullptr && module->mdiAware;
}

// In load order, as copies that stay good after a module is unloaded.
std::vector<std::u16string> AcRxDynamicLinker::loadedModules() const {
    std::vector<std::u16string> paths;
    for (const auto& module : modules_) {
        paths.push_back(module->path);
    }
    return paths;
}

// The modules' answers are ignored. The size is read again each turn, so a module added during the
// walk gets the message too.
void AcRxDynamicLinker::sendToModules(AcRx::AppMsgCode message, void* document) {
    // By index: a module may load another while it answers.
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        modules_[i]->send(message, document);
    }
}
