// Ids: what a stub says about its object.
#include "host/core/db/ObjectId.h"

#include "host/core/db/Database.h"
#include "host/core/db/ObjectStub.h"

// The queries read the stub behind the id, and the null id answers without one: not erased, the
// null handle, no database.
bool AcDbObjectId::isErased() const {
    return stub_ != nullptr && stub_->erased;
}

AcDbHandle AcDbObjectId::handle() const {
    return stub_ != nullptr ? stub_->database->handleOf(*stub_) : AcDbHandle();
}

AcDbDatabase* AcDbObjectId::database() const {
    return stub_ != nullptr ? stub_->database : nullptr;
}
