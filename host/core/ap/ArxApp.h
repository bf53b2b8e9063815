// AcRxDbxApp and AcRxArxApp: the application framework compiled into a module, which answers
// the host's application messages through one virtual slot per message and registers the
// module's run-time classes and commands from its tables.
#pragma once

#include "host/core/ap/AppMessages.h"
#include "host/core/ap/CommandStack.h"
#include "host/core/ap/DynamicLinker.h"
#include "host/core/rx/RxClass.h"

#include <dlfcn.h>

#include <span>

// One row of a module's run-time class table: the class's descriptor, its registration and
// its removal (rx::DynamicMembers gives all three), and whether it is registered now.
struct AcRxArxAppClassEntry {
    AcRxClass* (*desc)();
    void (*rxInit)();
    void (*rxUninit)();
    bool registered = false;

    template <class Class>
    static AcRxArxAppClassEntry of() {
        return {&Class::desc, &Class::rxInit, &Class::rxUninit, false};
    }
};

// One row of a module's command table.
struct AcRxArxAppCommandEntry {
    const ACHAR* group;
    const ACHAR* globalName;
    const ACHAR* localName;
    Adesk::Int32 flags;
    AcRxFunctionPtr function;
    AcEdUIContext* uiContext = nullptr;
    int localNameId = -1;
};

// The framework of a module that needs no editor: classes only. A module derives its
// application class from AcRxArxApp, makes exactly one static instance and exports
//     extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode m, void* p)
//     { return theApp.dispatch(m, p); }
// The slots, in this order, answer the message codes 1 to 15 and 0; the last one is the
// registration of server components. Every slot but the first two answers kRetOK.
class AcRxDbxApp {
public:
    virtual ~AcRxDbxApp() = default;
    AcRxDbxApp(const AcRxDbxApp&) = delete;
    AcRxDbxApp& operator=(const AcRxDbxApp&) = delete;

    // Hands a message to its slot; a code outside 0..15 answers kRetOK.
    AcRx::AppRetCode dispatch(AcRx::AppMsgCode message, void* packet) {
        if (moduleInstance_ == nullptr) {
            moduleInstance_ = ownModuleHandle();
        }
        switch (message) {
        case AcRx::kInitAppMsg:
            return On_kInitAppMsg(packet);
        case AcRx::kUnloadAppMsg:
            return On_kUnloadAppMsg(packet);
        case AcRx::kLoadDwgMsg:
            return On_kLoadDwgMsg(packet);
        case AcRx::kUnloadDwgMsg:
            return On_kUnloadDwgMsg(packet);
        case AcRx::kInvkSubrMsg:
            return On_kInvkSubrMsg(packet);
        case AcRx::kCfgMsg:
            return On_kCfgMsg(packet);
        case AcRx::kEndMsg:
            return On_kEndMsg(packet);
        case AcRx::kQuitMsg:
            return On_kQuitMsg(packet);
        case AcRx::kSaveMsg:
            return On_kSaveMsg(packet);
        case AcRx::kDependencyMsg:
            return On_kDependencyMsg(packet);
        case AcRx::kNoDependencyMsg:
            return On_kNoDependencyMsg(packet);
        case AcRx::kOleUnloadAppMsg:
            return On_kOleUnloadAppMsg(packet);
        case AcRx::kPreQuitMsg:
            return On_kPreQuitMsg(packet);
        case AcRx::kInitDialogMsg:
            return On_kInitDialogMsg(packet);
        case AcRx::kEndDialogMsg:
            return On_kEndDialogMsg(packet);
        case AcRx::kNullMsg:
            return On_kNullMsg(packet);
        }
        return AcRx::kRetOK;
    }

    // The module's own handle (the base address where it is loaded, found from the address of
    // the application object, which is the module's static one): null until the first message.
    void* moduleInstance() const { return moduleInstance_; }
    bool isUnlocked() const { return unlocked_; }
    bool isMDIAware() const { return mdiAware_; }

    // Unlocks the module when it lets itself be unloaded, declares it MDI-aware when it is,
    // registers server components, then its classes (building the class hierarchy when at
    // least one ran).
    virtual AcRx::AppRetCode On_kInitAppMsg(void* appId) {
        if (AcRxDynamicLinker* linker = acrxDynamicLinker) {
            if (unlocked_) {
                linker->unlockApplication(appId);
            }
            if (mdiAware_) {
                linker->registerAppMDIAware(appId);
            }
        }
        RegisterServerComponents();
        registerClasses();
        return AcRx::kRetOK;
    }
    // Unregisters the classes, children before their parents.
    virtual AcRx::AppRetCode On_kUnloadAppMsg(void*) {
        unregisterClasses();
        return AcRx::kRetOK;
    }
    // A module of this host has no AutoLISP functions: the drawing and function messages have
    // nothing to define, undefine or call.
    virtual AcRx::AppRetCode On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kCfgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kSaveMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kNullMsg(void*) { return AcRx::kRetOK; }
    virtual void RegisterServerComponents() {}

protected:
    // classes: the module's run-time class table (borrowed: it lives as long as the module).
    // unlocked: the module may be unloaded; mdiAware: it works with several drawings.
    explicit AcRxDbxApp(std::span<AcRxArxAppClassEntry> classes = {}, bool unlocked = true,
                        bool mdiAware = true)
        : classes_(classes), unlocked_(unlocked), mdiAware_(mdiAware) {}

private:
    void* ownModuleHandle() const {
        Dl_info info{};
        return ::dladdr(static_cast<const void*>(this), &info) != 0 ? info.dli_fbase : nullptr;
    }

    void registerClasses() {
        bool ran = false;
        for (AcRxArxAppClassEntry& entry : classes_) {
            entry.rxInit();
            entry.registered = true;
            ran = true;
        }
        if (ran) {
            acrxBuildClassHierarchy();
        }
    }

    void unregisterClasses() {
        for (AcRxArxAppClassEntry& entry : classes_) {
            unregister(entry);
        }
    }

    // Children first: a class whose parent goes must not outlive the link to it.
    void unregister(AcRxArxAppClassEntry& entry) {
        if (!entry.registered) {
            return;
        }
        entry.registered = false;
        AcRxClass* own = entry.desc();
        for (AcRxArxAppClassEntry& other : classes_) {
            if (other.registered && own != nullptr && other.desc() != nullptr &&
                other.desc()->myParent() == own) {
                unregister(other);
            }
        }
        entry.rxUninit();
    }

    std::span<AcRxArxAppClassEntry> classes_;
    void* moduleInstance_ = nullptr;
    bool unlocked_;
    bool mdiAware_;
};

// The framework of a module with commands: after the classes, its command table is registered
// in the command stack (each with the module instance as its resource handle), and removed
// again at unload, after the classes.
class AcRxArxApp : public AcRxDbxApp {
public:
    AcRx::AppRetCode On_kInitAppMsg(void* appId) override {
        const AcRx::AppRetCode result = AcRxDbxApp::On_kInitAppMsg(appId);
        if (AcEdCommandStack* stack = acedRegCmds) {
            for (const AcRxArxAppCommandEntry& c : commands_) {
                stack->addCommand(c.group, c.globalName, c.localName, c.flags, c.function,
                                  c.uiContext, c.localNameId, moduleInstance(), nullptr);
            }
        }
        return result;
    }
    AcRx::AppRetCode On_kUnloadAppMsg(void* appId) override {
        const AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadAppMsg(appId);
        if (AcEdCommandStack* stack = acedRegCmds) {
            for (const AcRxArxAppCommandEntry& c : commands_) {
                stack->removeCmd(c.group, c.globalName);
            }
        }
        return result;
    }

protected:
    explicit AcRxArxApp(std::span<const AcRxArxAppCommandEntry> commands = {},
                        std::span<AcRxArxAppClassEntry> classes = {}, bool unlocked = true,
                        bool mdiAware = true)
        : AcRxDbxApp(classes, unlocked, mdiAware), commands_(commands) {}

private:
    std::span<const AcRxArxAppCommandEntry> commands_;
};
