// The fixture of the database tests: a fresh drawing, helpers to append and open entities,
// and the check, after every test, that nothing was left open.
#pragma once

#include "host/api/db.h"

#include <gtest/gtest.h>

#include <memory>

namespace dbtest {

// Every fixture checks this when its test ends.
void expectNoneOpen(const AcDbDatabase& db);

// An object opened for the length of a scope (tests only: the host's callers close by hand).
template <class T>
class Opened {
public:
    Opened(AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
        : status_(acdbOpenObject(object_, id, mode, openErased)) {}
    ~Opened() {
        if (object_ != nullptr) {
            object_->close();
        }
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    Acad::ErrorStatus status() const { return status_; }
    T* get() const { return object_; }
    T* operator->() const { return object_; }

private:
    T* object_ = nullptr;
    Acad::ErrorStatus status_;
};

class DbTest : public ::testing::Test {
protected:
    void TearDown() override { expectNoneOpen(db); }

    // Appends a new entity to model space as the plug-in does (block table for read, model
    // space for write, append, close all three); the null id when that fails.
    AcDbObjectId append(AcDbEntity* entity);
    AcDbObjectId append(std::unique_ptr<AcDbEntity> entity) { return append(entity.release()); }
    // Adds a layer of that name (open for write, add, close).
    AcDbObjectId addLayer(std::u16string_view name);

    AcDbDatabase db;
};

} // namespace dbtest
