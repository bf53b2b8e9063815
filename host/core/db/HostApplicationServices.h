// AcDbHostApplicationServices: what the database layer and modules ask of their host.
#pragma once

#include "host/core/rx/ErrorStatus.h"

#include <functional>
#include <string>

class AcDbDatabase;

// The database the plug-in's operations work on: the document layer sets it to the current
// document's database whenever the current document changes. Borrowed: the owner of the
// database clears it before destroying the database.
//
// The roamable root folder is where the host and its modules keep per-user files. The
// application layer installs the function that finds (and makes) it; without one there is no
// such folder.
class AcDbHostApplicationServices {
public:
    using FolderProvider = std::function<Acad::ErrorStatus(std::u16string&)>;

    AcDbDatabase* workingDatabase() const { return workingDatabase_; }
    void setWorkingDatabase(AcDbDatabase* database) { workingDatabase_ = database; }

    // The folder, ending in a path separator; eNotApplicable (and an empty folder) when the
    // host has none or cannot make it.
    Acad::ErrorStatus getRoamableRootFolder(std::u16string& folder) const;
    void setRoamableRootFolderProvider(FolderProvider provider) {
        roamableRootFolder_ = std::move(provider);
    }

private:
    AcDbDatabase* workingDatabase_ = nullptr;
    FolderProvider roamableRootFolder_;
};

// The process's services object.
AcDbHostApplicationServices* acdbHostApplicationServices();
