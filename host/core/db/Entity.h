// AcDbEntity: an object with geometry, a layer, a colour and a linetype.
#pragma once

#include "host/core/db/Color.h"
#include "host/core/db/Extents.h"
#include "host/core/db/Object.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/rx/Adesk.h"

#include <string>
#include <string_view>
#include <vector>

using AcGePoint3dArray = std::vector<AcGePoint3d>;

namespace db {
class EntityVisitor;
struct Shape;
} // namespace db

// The properties every entity has. The layer and the linetype are held as ids of records of
// the entity's database; a new entity has none until it is appended, when it takes layer "0"
// and linetype ByLayer (a name set on a new entity is resolved in the working database).
class AcDbEntity : public rx::Members<AcDbEntity, AcDbObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcDbEntity";

    // The layer's name; "0" while the entity has no layer.
    std::u16string layer() const;
    AcDbObjectId layerId() const { return layer_; }
    // Looks the name up (case-insensitively) in the layer table of the entity's database (of
    // the working database for a new entity): eKeyNotFound when there is no such layer,
    // eNoDatabase when there is no database to look in.
    Acad::ErrorStatus setLayer(std::u16string_view name);
    Acad::ErrorStatus setLayer(AcDbObjectId layerId);

    std::u16string linetype() const;
    AcDbObjectId linetypeId() const { return linetype_; }
    Acad::ErrorStatus setLinetype(std::u16string_view name);
    Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId);
    double linetypeScale() const { return linetypeScale_; }
    Acad::ErrorStatus setLinetypeScale(double scale);

    // 256 ByLayer (the default), 0 ByBlock, 1..255 palette colours, 257 none.
    Adesk::UInt16 colorIndex() const { return color_.colorIndex(); }
    // eInvalidInput for an index above 257.
    Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
    const AcCmColor& color() const { return color_; }
    Acad::ErrorStatus setColor(const AcCmColor& color);

    AcDb::Visibility visibility() const { return visible_ ? AcDb::kVisible : AcDb::kInvisible; }
    Acad::ErrorStatus setVisibility(AcDb::Visibility visibility);
    AcDb::LineWeight lineWeight() const { return lineWeight_; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);

    // The box of the entity in world coordinates; eInvalidExtents when it has no geometry
    // (an empty polyline, a kept-as-read entity that shows nothing). Exact for lines, arcs,
    // circles, ellipses and polylines; for splines the box of the control points (it contains
    // the curve); texts the box of their ink as the installed text measurer lays them out
    // (db::textMeasurer: the GUI's fonts, else an estimate).
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;

    // Applies the affine transform. Shapes that the transform would distort (an arc under a
    // non-uniform scale) give eCannotScaleNonUniformly and stay unchanged; a singular transform
    // gives eInvalidInput.
    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) = 0;

    // The points where this entity and other meet, appended to points, in space (no projection:
    // a line meets a contour only at the contour's height), with AcGeTol::equalPoint. Only
    // AcDb::kOnBothOperands is offered (eNotImplemented otherwise); the markers are ignored.
    // The result does not depend on the order of the operands, apart from the order of the
    // points. Pairs of which at least one operand is made of straight pieces (a line, a point,
    // a 3D polyline, a polyline without bulges) are computed exactly against any curve;
    // eNotImplemented for two curved operands (an arc against a spline). eNullObjectPointer
    // for a null other.
    Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                    AcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                    Adesk::GsMarker otherMarker = 0) const;

    // Gives the entity what it lacks of the database's defaults: layer "0", linetype ByLayer
    // (a text its style). Called when the entity is appended.
    virtual void setDatabaseDefaults(AcDbDatabase* database);

    // Host side. The world geometry (borrowed from the entity: valid while it is open and
    // unchanged); none for entities without a curve (texts, block references, kept entities).
    // withPieceIndex asks long chains for their piece index (built on first use).
    virtual db::Shape shape(bool withPieceIndex = false) const;
    // Host side. Calls the visitor's visit for this entity's class.
    virtual void accept(db::EntityVisitor& visitor) const = 0;

protected:
    AcDbEntity();

private:
    // Sets field to the record named name in a symbol table (tableId) of the entity's database,
    // or of the working database for an entity not in one yet.
    Acad::ErrorStatus setRecordByName(AcDbObjectId& field,
                                      AcDbObjectId (AcDbDatabase::*tableId)() const,
                                      std::u16string_view name);

    AcDbObjectId layer_;
    AcDbObjectId linetype_;
    double linetypeScale_ = 1.0;
    AcCmColor color_;
    AcDb::LineWeight lineWeight_ = AcDb::kLnWtByLayer;
    bool visible_ = true;
};
