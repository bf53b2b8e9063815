// CDataStruct: one section point, with the kinds of point (PointType) and the same-position test.
#pragma once

#include "host/api/ge.h"
#include "host/api/rx.h"

#include <cmath>
#include <string>

// Two section points stand at the same plan position when both |dx| and |dy| are strictly below
// this (drawing units).
inline constexpr double kSameXYTolerance = 1e-5;

// The values of CDataStruct::nType.
enum PointType : Adesk::Int32 {
    kContour = 0,  // crossing of the section line with a contour entity; listed and drawn
    kFiltered = 1, // hidden by the data tab's layer filter: neither listed nor drawn
    kTurning = 2,  // an interior vertex of the section line ("拐点")
    kEndpoint = 3, // the first or the last vertex ("起点", "终点")
    kAdded = 4,    // added by the user ("加点")
};

// A plain value: every number starts at 0 and both strings empty; copies copy every field.
class CDataStruct {
public:
    CDataStruct() = default;
    CDataStruct(const CDataStruct&) = default;
    CDataStruct(CDataStruct&&) = default;
    CDataStruct& operator=(const CDataStruct&) = default;
    CDataStruct& operator=(CDataStruct&&) = default;
    // Defined beside the store (plugin/frame/DocData.cpp), which holds the one vtable.
    virtual ~CDataStruct();

    Adesk::Int32 nIndex = 0;       // position in vecData, from 0
    AcGePoint3d pt;                // world position; z is the contour's elevation for a crossing
    double dHigh = 0.0;            // elevation
    double dDist = 0.0;            // plan distance along the section line from its first vertex
    Adesk::Int32 bDelete = 0;      // 1: left out of the profile
    std::u16string strNote;        // annotation
    Adesk::Int32 bMark = 0;        // 1: marked in the profile drawing
    std::u16string strLayer;       // layer of the entity the point was found on
    Adesk::Int32 nType = kContour; // a PointType
};

// Distance order: the two distances compared directly, without tolerance.
inline bool operator<(const CDataStruct& a, const CDataStruct& b) {
    return a.dDist < b.dDist;
}

// Same plan position (kSameXYTolerance on x and on y, strictly); z and every other field are
// ignored. Not transitive: de-duplication compares with the last record kept.
inline bool operator==(const CDataStruct& a, const CDataStruct& b) {
    return std::fabs(a.pt.x - b.pt.x) < kSameXYTolerance &&
           std::fabs(a.pt.y - b.pt.y) < kSameXYTolerance;
}
