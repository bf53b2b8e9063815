// Result buffers: value kinds of the type codes, building and freeing chains, entity names.
#include "host/core/ed/Ads.h"

#include <limits>
#include <new>

namespace ed {

namespace {

// Sorts result-buffer type codes into kinds of value and builds chains whose nodes hold the kind
// their code asks for. ListBuilder::add gets a node from acutNewRb, has ListValue::store check and
// fill it, and links it at the tail. One failure makes later adds do nothing and finish() return
// null. The builder owns the nodes until finish() hands the chain to the caller, who frees it with
// acutRelRb.
bool between(int code, int low, int high) {
    return low <= code && code <= high;
}

// The ranges do not overlap, so the order of the tests does not matter. Neighbours can differ:
// 1070 is a 16-bit integer, 1071 a 32-bit one. A code such as 20 gives none, because a point node
// holds all its coordinates under the code of its x.
ValueKind dxfValueKind(int code) {
    if (code == -1 || code == -2) {
        return ValueKind::name;
    }
    if (between(code, 10, 18) || between(code, 110, 112) || between(code, 210, 210) ||
        between(code, 1010, 1013)) {
        return ValueKind::point;
    }
    if (between(code, 38, 59) || between(code, 140, 149) || between(code, 460, 469) ||
        between(code, 1040, 1042)) {
        return ValueKind::real;
    }
    if (between(code, 60, 79) || between(code, 170, 179) || between(code, 270, 289) ||
        between(code, 370, 389) || between(code, 400, 409) || between(code, 1060, 1070)) {
        return ValueKind::shortInt;
    }
    if (between(code, 90, 99) || between(code, 420, 429) || between(code, 440, 459) ||
        code == 1071) {
        return ValueKind::longInt;
    }
    if (between(code, 0, 9) || code == 100 || code == 102 || code == 105 ||
        between(code, 300, 369) || between(code, 390, 399) || between(code, 410, 419) ||
        between(code, 430, 439) || between(code, 470, 481) || code == 999 ||
        between(code, 1000, 1009)) {
        return ValueKind::string;
    }
    return ValueKind::none;
}

} // namespace

ValueKind resbufValueKind(int restype) {
    switch (restype) {
    case RTREAL:
    case RTANG:
    case RTORINT:
        return ValueKind::real;
    case RTPOINT:
    case RT3DPOINT:
        return ValueKind::point;
    case RTSHORT:
        return ValueKind::shortInt;
    case RTLONG:
        return ValueKind::longInt;
    case RTSTR:
        return ValueKind::string;
    case RTENAME:
    case RTPICKS:
        return ValueKind::name;
    default:
        // Only codes below 5000 are looked up as group codes, the negative ones -1 and -2
        // included; RTNONE itself and unlisted codes above it carry no value.
        return restype < RTNONE ? dxfValueKind(restype) : ValueKind::none;
    }
}

// Nothing is converted between kinds: the integer 5 does not fit RTREAL, only 5.0 does. When it
// returns false, node is unchanged.
bool ListValue::store(resbuf& node) const {
    const auto* integer = std::get_if<long long>(&value_);
    switch (resbufValueKind(node.restype)) {
    case ValueKind::real:
        if (const auto* real = std::get_if<double>(&value_)) {
            node.resval.rreal = *real;
            return true;
        }
        return false;
    case ValueKind::point:
        if (const auto* point = std::get_if<AcGePoint3d>(&value_)) {
            node.resval.rpoint = *point;
            // A plan point loses its height, so (1, 2, 3) is stored as (1, 2, 0); RT3DPOINT and
            // the group codes for points keep z.
            if (node.restype == RTPOINT) {
                node.resval.rpoint.z = 0.0;
            }
            return true;
        }
        return false;
    case ValueKind::shortInt:
        // The range is tested before the cast, which would otherwise change the value: 40000 is
        // refused here but fits RTLONG.
        if (integer != nullptr && *integer >= std::numeric_limits<short>::min() &&
            *integer <= std::numeric_limits<short>::max()) {
            node.resval.rint = static_cast<short>(*integer);
            return true;
        }
        return false;
    case ValueKind::longInt:
        if (integer != nullptr && *integer >= std::numeric_limits<Adesk::Int32>::min() &&
            *integer <= std::numeric_limits<Adesk::Int32>::max()) {
            node.resval.rlong = static_cast<Adesk::Int32>(*integer);
            return true;
        }
        return false;
    case ValueKind::string:
        if (const auto* text = std::get_if<std::u16string>(&value_)) {
            node.resval.rstring = *text;
            return true;
        }
        return false;
    case ValueKind::name:
        if (const auto* name = std::get_if<ads_name>(&value_)) {
            node.resval.rlname = *name;
            return true;
        }
        return false;
    case ValueKind::none:
        return false;
    }
    return false;
}

ListBuilder::~ListBuilder() {
    // Frees what finish() did not hand over, such as the nodes added before a failure.
    acutRelRb(head_);
}

void ListBuilder::add(int restype, const ListValue& value) {
    if (failed_) {
        return;
    }
    resbuf* node = acutNewRb(restype);
    if (node == nullptr || !value.store(*node)) {
        // The node is not linked yet, so this frees it alone; it may also be null, which acutRelRb
        // accepts.
        acutRelRb(node);
        failed_ = true;
        return;
    }
    if (tail_ == nullptr) {
        head_ = node;
    } else {
        tail_->rbnext = node;
    }
    tail_ = node;
}

resbuf* ListBuilder::finish(int terminator) {
    if (failed_ || (terminator != RTNONE && terminator != 0)) {
        return nullptr;
    }
    resbuf* chain = head_;
    // The builder must forget the chain, or its destructor would free nodes that the caller now
    // owns.
    head_ = nullptr;
    tail_ = nullptr;
    return chain;
}

} // namespace ed

resbuf* acutNewRb(int restype) {
    // restype is stored as a short; without this test 70000 would wrap to 4464 and pass for
    // another code.
    if (restype < std::numeric_limits<short>::min() ||
        restype > std::numeric_limits<short>::max()) {
        return nullptr;
    }
    auto* node = new (std::nothrow) resbuf;
    if (node != nullptr) {
        node->restype = static_cast<short>(restype);
    }
    return node;
}

int acutRelRb(resbuf* chain) {
    while (chain != nullptr) {
        // The link has to be read before the node that holds it is deleted.
        resbuf* next = chain->rbnext;
        delete chain;
        chain = next;
    }
    return RTNORM;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
    // The name is written even when the id is null, so a failed call leaves no earlier name in it.
    name = ads_name::entity(id);
    return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name& name) {
    id = name.objectId();
    return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}
