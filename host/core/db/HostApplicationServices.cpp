// The process's host services.
#include "host/core/db/HostApplicationServices.h"

// Asks the installed provider for the folder, clearing the caller's string first so that no old
// path remains when there is no provider.
Acad::ErrorStatus AcDbHostApplicationServices::getRoamableRootFolder(std::u16string& folder) const {
    folder.clear();
    if (!roamableRootFolder_) {
        return Acad::eNotApplicable;
    }
    return roamableRootFolder_(folder);
}

// Created on the first call; callers must not delete it.
AcDbHostApplicationServices* acdbHostApplicationServices() {
    static AcDbHostApplicationServices services;
    return &services;
}
