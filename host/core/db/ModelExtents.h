// db::ModelExtents: the extents of model space, kept up to date as its entities change.
#pragma once

#include "host/core/ge/Box.h"

class AcDbBlockTableRecord;
class AcDbEntity;

namespace db {

struct ObjectStub;

// The box that updateExt reports: the union of the extents of what model space shows, its
// entities that are not erased, visible and not on a frozen layer (a block reference by what
// its block shows, db::blockExtents). The database tells it of every change: a model-space
// entity closed after a write
// (an append, an edit, an unerase), an erasure, and anything else that was written (a block's
// entity, a style, a record read from a file), which may change what a reference or a text
// measures.
//
// An entity whose curve is all its geometry (lines, polylines, arcs, splines, ...: a non-empty
// db::Shape) is measured at its close and its box kept in its stub; the kept union grows with
// such changes as long as no box shrinks off its edge. Everything else, a shrinking box and an
// entity hidden (a layer frozen is a write of the layer, something else), leaves the union
// unknown: the next update measures model space anew, reading the kept boxes
// of curves and measuring the other entities (block references, texts) again. An entity open
// for write is measured as it is now, and the union is not kept while one is.
class ModelExtents {
public:
    // The union, measured anew when it is not known or some object is open for write.
    const ge::Box3d& current(const AcDbBlockTableRecord* modelSpace, bool anyWriter);

    // A model-space entity was closed after a write (or unerased): measures it, keeps its box
    // when it is a curve's; true when it has extents (then in stub.extents).
    bool entityChanged(ObjectStub& stub, const AcDbEntity& entity);
    void entityErased(const ObjectStub& stub);
    // Something that may change what an entity measures was written.
    void forget() { known_ = false; }

    // The extents of a model-space entity (an empty box for none): the kept box of a curve that
    // is not open for write, else measured now (and kept when they are a curve's).
    static ge::Box3d extentsOf(ObjectStub& stub, const AcDbEntity& entity);

private:
    ge::Box3d box_;
    bool known_ = false;
};

} // namespace db
