// ServiceHandle: a name that reads like a pointer to one of the host's services
// (acDocManager, acedRegCmds, acrxDynamicLinker) and asks for the live service at each use.
#pragma once

namespace ap {

// `handle->f()` calls f on the service; `handle` converts to the service's pointer, null
// while the service does not exist (so `if (acDocManager)` asks whether there is one).
template <class Service, Service* (*Lookup)()>
struct ServiceHandle {
    Service* operator->() const { return Lookup(); }
    operator Service*() const { return Lookup(); }
};

} // namespace ap
