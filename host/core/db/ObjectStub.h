// db::ObjectStub: the database's record of one object, which every id of it names.
#pragma once

#include "host/core/db/Handle.h"
#include "host/core/db/Object.h"
#include "host/core/ge/Box.h"

#include <cstdint>
#include <memory>

class AcDbDatabase;

namespace db {

// Owned by the database and never freed before it. The object is owned here from the moment
// it becomes resident; erasing only sets the flag (unerase brings the object back). An object
// whose addition was undone is detached: erased, out of its list and without its handle in
// the database's table; its object goes when the addition can no longer be redone.
struct ObjectStub {
    AcDbDatabase* database = nullptr;
    std::unique_ptr<AcDbObject> object;
    AcDbHandle handle;
    // Creation order: the drawing order of entities, which spatial queries report in.
    std::uint64_t order = 0;
    std::uint32_t readers = 0;
    bool writer = false;
    bool erased = false;
    bool detached = false;
    // In the spatial index, under indexedBox.
    bool indexed = false;
    ge::Box2d indexedBox;
};

} // namespace db
