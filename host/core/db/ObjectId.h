// AcDbObjectId: a stable reference to an object of a database.
#pragma once

#include "host/core/db/Handle.h"

#include <compare>
#include <cstdint>
#include <functional>

class AcDbDatabase;
namespace db {
struct ObjectStub;
}

// An id names the database's stub of one object (its handle, the object, its open state and
// its erased flag). Stubs live as long as their database, so an id stays valid through
// erase, unerase, open and close, and compares equal to every other id of the same object.
// The null id names nothing. Ids of a destroyed database must not be used.
class AcDbObjectId {
public:
    constexpr AcDbObjectId() = default;
    constexpr explicit AcDbObjectId(db::ObjectStub* stub) : stub_(stub) {}

    static const AcDbObjectId kNull;

    constexpr bool isNull() const { return stub_ == nullptr; }
    // Not null (every non-null id names a live stub while its database lives).
    constexpr bool isValid() const { return stub_ != nullptr; }
    bool isErased() const;
    // The handle of the object; the null handle for the null id.
    AcDbHandle handle() const;
    // The database of the object; null for the null id.
    AcDbDatabase* database() const;

    // The id as an integer and back, for the editor's entity names.
    std::intptr_t asOldId() const { return reinterpret_cast<std::intptr_t>(stub_); }
    AcDbObjectId& setFromOldId(std::intptr_t oldId) {
        stub_ = reinterpret_cast<db::ObjectStub*>(oldId);
        return *this;
    }

    db::ObjectStub* stub() const { return stub_; }

    constexpr bool operator==(const AcDbObjectId&) const = default;
    auto operator<=>(const AcDbObjectId& other) const {
        return std::compare_three_way()(stub_, other.stub_);
    }

private:
    db::ObjectStub* stub_ = nullptr;
};

inline constexpr AcDbObjectId AcDbObjectId::kNull{};

template <>
struct std::hash<AcDbObjectId> {
    std::size_t operator()(const AcDbObjectId& id) const noexcept {
        return std::hash<const void*>()(id.stub());
    }
};
