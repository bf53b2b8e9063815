// Objects: identity, open state and erasure, through the database that owns them.
#include "host/core/db/Object.h"

#include "host/core/db/Database.h"
#include "host/core/db/DxfTag.h"
#include "host/core/db/ObjectStub.h"

namespace {

// Carries an object's identity and open state through stub_, which is null until a database holds
// the object. New objects count as readable and writable, while close, erase, upgrade and
// downgrade refuse them and otherwise hand the stub to its database. Copies take the owner and
// tags but not the stub.
std::unique_ptr<db::TagList> copyOf(const std::unique_ptr<db::TagList>& tags) {
    return tags ? std::make_unique<db::TagList>(*tags) : nullptr;
}

} // namespace

AcDbObject::AcDbObject() = default;
AcDbObject::~AcDbObject() = default;

// stub_ is left out and so starts null, making the copy a new object; the tags are duplicated
// because each object owns its list.
AcDbObject::AcDbObject(const AcDbObject& other)
    : rx::Members<AcDbObject, AcRxObject>(other), owner_(other.owner_),
      keptTags_(copyOf(other.keptTags_)) {}

AcDbObject& AcDbObject::operator=(const AcDbObject& other) {
    if (this != &other) {
        owner_ = other.owner_;
        keptTags_ = copyOf(other.keptTags_);
    }
    return *this;
}

AcDbHandle AcDbObject::handle() const {
    return objectId().handle();
}

AcDbDatabase* AcDbObject::database() const {
    return stub_ != nullptr ? stub_->database : nullptr;
}

bool AcDbObject::isErased() const {
    return stub_ != nullptr && stub_->erased;
}

bool AcDbObject::isReadEnabled() const {
    return stub_ == nullptr || stub_->writer || stub_->readers > 0;
}

bool AcDbObject::isWriteEnabled() const {
    return stub_ == nullptr || stub_->writer;
}

Acad::ErrorStatus AcDbObject::close() {
    if (stub_ == nullptr) {
        return Acad::eNotInDatabase;
    }
    return stub_->database->close(*stub_);
}

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (stub_ == nullptr) {
        return Acad::eNotInDatabase;
    }
    if (!stub_->writer) {
        return Acad::eNotOpenForWrite;
    }
    return stub_->database->setErased(*stub_, erasing);
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (stub_ == nullptr) {
        return Acad::eNotInDatabase;
    }
    return stub_->database->upgrade(*stub_);
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (stub_ == nullptr) {
        return Acad::eNotInDatabase;
    }
    // Checked first, or a mere reader would have its own open ended by the close below.
    if (!stub_->writer) {
        return Acad::eWasNotOpenedForWrite;
    }
    AcDbDatabase* database = stub_->database;
    // The write is closed before the read open; if that fails, no reader is opened.
    const Acad::ErrorStatus status = database->close(*stub_);
    if (status != Acad::eOk) {
        return status;
    }
    return database->open(*stub_, AcDb::kForRead, true);
}

// Creates the list when missing; keptTagsIfAny looks without creating one.
db::TagList& AcDbObject::keptTags() {
    if (!keptTags_) {
        keptTags_ = std::make_unique<db::TagList>();
    }
    return *keptTags_;
}

// More than a test: on a resident object, success also hands its state to the undo journal, so it
// must run before the first field changes. A refused write never reaches the journal.
Acad::ErrorStatus AcDbObject::assertWriteEnabled() const {
    if (stub_ == nullptr) {
        return Acad::eOk;
    }
    if (!stub_->writer) {
        return Acad::eNotOpenForWrite;
    }
    // The setter is about to change the object: the undo journal keeps its state first.
    stub_->database->objectToBeModified(*stub_);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::assertReadEnabled() const {
    return isReadEnabled() ? Acad::eOk : Acad::eNotOpenForRead;
}
