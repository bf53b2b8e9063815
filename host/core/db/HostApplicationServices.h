// AcDbHostApplicationServices: what the database layer asks of its host (the working database).
#pragma once

class AcDbDatabase;

// The database the plug-in's operations work on: the document layer sets it to the current
// document's database whenever the current document changes. Borrowed: the owner of the
// database clears it before destroying the database.
class AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const { return workingDatabase_; }
    void setWorkingDatabase(AcDbDatabase* database) { workingDatabase_ = database; }

private:
    AcDbDatabase* workingDatabase_ = nullptr;
};

// The process's services object.
AcDbHostApplicationServices* acdbHostApplicationServices();
