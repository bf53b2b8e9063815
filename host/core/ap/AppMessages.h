// AcRx: the application messages that the host sends to a module's entry point, and its
// answers.
#pragma once

namespace AcRx {

enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,   // the module was loaded; the packet is its application id
    kUnloadAppMsg = 2, // the module is about to be unloaded; the packet is its application id
    kLoadDwgMsg = 3,   // a drawing was opened or created; the packet is its document
    kUnloadDwgMsg = 4, // a drawing is about to close; the packet is its document
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
};

enum AppRetCode { kRetOK = 0, kRetError = 3 };

} // namespace AcRx

// The two functions that every module exports with C linkage: its entry point, which answers
// the messages above, and the API release the module was built for (18 for our default host).
using AcRxEntryPointFunction = AcRx::AppRetCode (*)(AcRx::AppMsgCode message, void* packet);
using AcRxApiVersionFunction = int (*)();

inline constexpr const char* kAcRxEntryPointName = "acrxEntryPoint";
inline constexpr const char* kAcRxApiVersionName = "acrxGetApiVersion";
