// The API release a module was built for, compiled into each module (KZP_API_RELEASE is set
// by the module's build: 18 for the host's default release, 17 for the older one).
#include "host/core/ap/AppMessages.h"

extern "C" int acrxGetApiVersion() {
    return KZP_API_RELEASE;
}
