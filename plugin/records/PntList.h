// CPntList: one vertex of the section line, with its plan distance from the first vertex.
#pragma once

#include "host/api/ge.h"
#include "host/api/rx.h"

// A plain value: every field starts at 0; copies are field by field.
class CPntList {
public:
    CPntList() = default;
    CPntList(Adesk::Int32 index, const AcGePoint3d& point, double dist)
        : nIndex(index), pt(point), dDist(dist) {}
    CPntList(const CPntList&) = default;
    CPntList(CPntList&&) = default;
    CPntList& operator=(const CPntList&) = default;
    CPntList& operator=(CPntList&&) = default;
    // Defined beside the store (plugin/frame/DocData.cpp), which holds the one vtable.
    virtual ~CPntList();

    Adesk::Int32 nIndex = 0; // vertex number along the picked entity, from 0
    AcGePoint3d pt;          // the vertex in world coordinates, z included
    double dDist = 0.0;      // XY length of the section line from vertex 0 to this vertex
};
