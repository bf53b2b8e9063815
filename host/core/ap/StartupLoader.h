// The modules the registry names for loading at start-up under the host's release.
#pragma once

#include "host/core/ap/DynamicLinker.h"
#include "host/core/ap/HostIdentity.h"

namespace ap {

// The LOADCTRLS bit that asks for loading when the CAD program starts.
inline constexpr unsigned kLoadOnStartup = 2;

struct StartupReport {
    int loaded = 0;
    int refused = 0;
};

// Makes sure the host's applications key exists (HKEY_LOCAL_MACHINE, 32-bit view, as an
// installed CAD program has it, so that an installer finds it), then, for every key below it in
// name order whose LOADCTRLS (a REG_DWORD) has the bit kLoadOnStartup, loads the module its
// LOADER names (a REG_SZ holding an absolute path) through the linker, with the linker's
// checks. A key without a usable LOADER, a relative path, or a module the linker refuses is
// reported on the command line with its key name and the reason; the others still load.
StartupReport loadStartupModules(const HostIdentity& identity, AcRxDynamicLinker& linker,
                                 const PrintFunction& print);

} // namespace ap
