// The editor's basic values: result codes, entity and selection-set names, result buffers.
#pragma once

#include "host/core/db/ObjectId.h"
#include "host/core/ge/Point3d.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/Adesk.h"
#include "host/core/rx/ErrorStatus.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// Results of the editor's operations.
inline constexpr int RTNORM = 5100;   // done
inline constexpr int RTNONE = 5000;   // no value (Enter at a prompt that allows it)
inline constexpr int RTERROR = -5001; // failed, or nothing found
inline constexpr int RTCAN = -5002;   // cancelled by the user (Escape)
inline constexpr int RTREJ = -5003;   // the request was refused (a read-only variable)
inline constexpr int RTKWORD = -5005; // a keyword was entered (acedGetInput gives it)

// Value types of result buffers (restype). Every other restype below 5000 is a DXF group code,
// whose value type follows the DXF ranges (see resbufValueKind).
inline constexpr short RTREAL = 5001;
inline constexpr short RTPOINT = 5002; // a plan point (z ignored)
inline constexpr short RTSHORT = 5003;
inline constexpr short RTANG = 5004;
inline constexpr short RTSTR = 5005;
inline constexpr short RTENAME = 5006;
inline constexpr short RTPICKS = 5007;
inline constexpr short RTORINT = 5008;
inline constexpr short RT3DPOINT = 5009;
inline constexpr short RTLONG = 5010;

// acedInitGet options: Enter is not accepted; any text is accepted and returned as RTKWORD.
inline constexpr int RSG_NONULL = 1;
inline constexpr int RSG_OTHER = 128;

// An entity name (an object id of the current drawing) or a selection-set name (a number the
// editor gives out), or nil. A small value: copy and compare freely. Selection-set numbers are
// never reused, so a freed set's name stays invalid.
class ads_name {
public:
    constexpr ads_name() = default;

    static ads_name entity(AcDbObjectId id) {
        ads_name name;
        name.id_ = id;
        return name;
    }
    static constexpr ads_name selectionSet(std::uint64_t number) {
        ads_name name;
        name.set_ = number;
        return name;
    }

    bool isNil() const { return id_.isNull() && set_ == 0; }
    bool isEntity() const { return !id_.isNull(); }
    constexpr bool isSelectionSet() const { return set_ != 0; }
    AcDbObjectId objectId() const { return id_; }
    constexpr std::uint64_t setNumber() const { return set_; }

    bool operator==(const ads_name&) const = default;

private:
    AcDbObjectId id_;
    std::uint64_t set_ = 0;
};

inline void ads_name_clear(ads_name& name) {
    name = ads_name();
}
inline bool ads_name_nil(const ads_name& name) {
    return name.isNil();
}
inline bool ads_name_equal(const ads_name& a, const ads_name& b) {
    return a == b;
}
inline void ads_name_set(const ads_name& from, ads_name& to) {
    to = from;
}

// The points of the editor's operations; the SDK's array of three doubles as a value.
using ads_point = AcGePoint3d;

// One node of a result-buffer chain. restype says which member of resval holds the value;
// the others keep their defaults. A chain made by acutBuildList or acutNewRb is freed with
// acutRelRb; a resbuf on the stack (acedGetVar's result) needs no freeing.
struct resbuf {
    struct Value {
        double rreal = 0.0;
        AcGePoint3d rpoint;
        short rint = 0;
        Adesk::Int32 rlong = 0;
        std::u16string rstring;
        ads_name rlname;
    };

    resbuf* rbnext = nullptr;
    short restype = RTNONE;
    Value resval;
};

namespace ed {

// What kind of value a restype carries.
enum class ValueKind { none, real, point, shortInt, longInt, string, name };

// RT codes by their meaning; DXF group codes by the DXF ranges (10-18 points, 40-59 reals,
// 60-79 16-bit integers, 90-99 32-bit integers, 0-9 and 300-369 strings, -1 and -2 names, ...).
// none for a code that carries no value or that is not known.
ValueKind resbufValueKind(int restype);

// One value of acutBuildList, with its C++ type kept: integers, floating-point numbers,
// points, UTF-16 strings and names, nothing else (anything else does not compile).
class ListValue {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
        ListValue(T value)
        : value_(static_cast<long long>(value)) {}
    template <std::floating_point T>
    ListValue(T value) : value_(static_cast<double>(value)) {}
    ListValue(const AcGePoint3d& point) : value_(point) {}
    ListValue(const AcGePoint2d& point) : value_(AcGePoint3d(point, 0.0)) {}
    ListValue(std::u16string_view text) : value_(std::u16string(text)) {}
    ListValue(const std::u16string& text) : value_(text) {}
    ListValue(const char16_t* text) : value_(std::u16string(text != nullptr ? text : u"")) {}
    ListValue(const ads_name& name) : value_(name) {}

    // Stores the value into node as restype asks; false when the kinds do not fit (a string
    // for a point, an integer out of a short's range, ...).
    bool store(resbuf& node) const;

private:
    std::variant<long long, double, AcGePoint3d, std::u16string, ads_name> value_;
};

// Builds a chain node by node; a node that does not fit spoils the whole chain.
class ListBuilder {
public:
    ListBuilder() = default;
    ~ListBuilder();
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;

    void add(int restype, const ListValue& value);
    // Ends the chain with the terminator (which must be RTNONE, or 0 as the SDK allows); the
    // chain, owned by the caller, or null when anything did not fit or the list is empty.
    resbuf* finish(int terminator);

private:
    resbuf* head_ = nullptr;
    resbuf* tail_ = nullptr;
    bool failed_ = false;
};

namespace detail {

inline void buildList(ListBuilder&, std::integral auto) {}

template <std::integral Code, class Value, class... Rest>
void buildList(ListBuilder& builder, Code restype, const Value& value, const Rest&... rest) {
    builder.add(static_cast<int>(restype), ListValue(value));
    buildList(builder, rest...);
}

template <class First, class... Items>
int lastCode(const First& first, const Items&... items) {
    if constexpr (sizeof...(Items) == 0) {
        static_assert(std::integral<First>, "acutBuildList's list ends with RTNONE");
        return static_cast<int>(first);
    } else {
        return lastCode(items...);
    }
}

} // namespace detail

} // namespace ed

// A new node of the given type, owned by the caller (free it with acutRelRb).
resbuf* acutNewRb(int restype);
// Frees every node of the chain; RTNORM (also for null).
int acutRelRb(resbuf* chain);

// acutBuildList(RTPOINT, p1, RTPOINT, p2, ..., RTNONE): pairs of a type code and its value,
// ended by RTNONE. Each value must be of the kind its code takes (resbufValueKind): a point for
// RTPOINT, a string for RTSTR, an integer in range for RTSHORT, ...; the list is null when one
// does not fit, when the terminator is missing, or when there are no pairs. Codes that carry
// no value (list brackets) are not offered. The caller frees the chain with acutRelRb.
template <std::integral Code, class... Items>
resbuf* acutBuildList(Code first, const Items&... items) {
    static_assert(sizeof...(Items) % 2 == 0,
                  "acutBuildList takes pairs of a code and a value, ended by RTNONE");
    ed::ListBuilder builder;
    const int terminator = ed::detail::lastCode(first, items...);
    if constexpr (sizeof...(Items) > 0) {
        ed::detail::buildList(builder, first, items...);
    }
    return builder.finish(terminator);
}

// The entity name of an object id; eNullObjectId for the null id (name becomes nil).
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);
// The object id of an entity name; eNullObjectId for a nil or selection-set name (id null).
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name& name);
